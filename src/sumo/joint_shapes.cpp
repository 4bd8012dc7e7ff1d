#include "sumo/joint_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/geometry/rings.hpp"
#include "sumo/connection_ends.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/simple_outline.hpp"

namespace korvane::sumo {

namespace {

// An outline that cuts no lane of its node by more than this keeps them whole, metres: a
// mouth is set kMouthInset into its road, and where the lanes of a place end apart along
// their road (a file's lane section drawn on past its neighbour's end) the outline reaches
// past some of them.
constexpr double kKeptCut = 0.5;

// Whether p lies inside the convex ring (either way round) by more than kSamePoint.
bool well_inside(const std::vector<core::Point3>& ring, const core::Point3& p) {
  const double sense = core::ring_signed_area(ring) > 0 ? 1.0 : -1.0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const core::Point3& a = ring[i];
    const core::Point3& b = ring[(i + 1) % ring.size()];
    const double side = core::plan_distance(a, b);
    if (!(side > 0) || sense * core::plan_cross(b - a, p - a) / side <= kSamePoint) return false;
  }
  return true;
}

// The outline of convex rings that all hold c: star-shaped about c, it runs through each
// ring's corners that lie in no other ring and where the rings' sides cross, in turn round c.
// None where c lies in one of them by no more than kSamePoint, or that makes no simple ring.
std::vector<core::Point3> union_about(const std::vector<std::vector<core::Point3>>& rings,
                                      const core::Point3& c) {
  std::vector<core::Point3> points;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    if (!well_inside(rings[i], c)) return {};
    for (const core::Point3& p : rings[i]) {
      bool covered = false;
      for (std::size_t j = 0; j < rings.size() && !covered; ++j) {
        covered = j != i && well_inside(rings[j], p);
      }
      if (!covered) points.push_back(p);
    }
    for (std::size_t j = i + 1; j < rings.size(); ++j) {
      for (std::size_t a = 0; a < rings[i].size(); ++a) {
        const core::Point3& p = rings[i][a];
        const core::Point3& q = rings[i][(a + 1) % rings[i].size()];
        for (std::size_t b = 0; b < rings[j].size(); ++b) {
          const core::Point3& r = rings[j][b];
          const core::Point3& t = rings[j][(b + 1) % rings[j].size()];
          if (!core::segments_cross(plan(p), plan(q), plan(r), plan(t))) continue;
          const core::Point3 e = q - p, f = t - r;
          const double den = core::plan_cross(e, f);
          if (std::fabs(den) < 1e-12) continue;
          points.push_back(p + e * (core::plan_cross(r - p, f) / den));
        }
      }
    }
  }
  std::stable_sort(points.begin(), points.end(),
                   [&c](const core::Point3& a, const core::Point3& b) {
                     return bearing(c, a) < bearing(c, b);
                   });
  std::vector<core::Point3> ring;
  for (const core::Point3& p : points) append(ring, p);
  close(ring);
  ring = cleaned_ring(std::move(ring));
  if (!simple_ring(ring)) return {};
  return ring;
}

// Which place an edge's end (`at_end`) or start lies at: one end of one of its road's lane
// sections, the start (false) or the end (true) in the road's stations.
using Place = std::tuple<core::RoadId, std::uint64_t, bool>;

Place place_of(const SumoEdge& edge, bool at_end) {
  return {edge.road, edge.section, (edge.direction == core::Direction::Forward) == at_end};
}

}  // namespace

std::vector<core::Point3> mouth_strip(const std::vector<Mouth>& mouths) {
  if (mouths.empty()) return {};
  const core::Point3 across = plan_unit(mouths.front().second - mouths.front().first);
  const core::Point3 out = left_of(across) * (2 * kMouthInset);
  const core::Point3* lo = nullptr;
  const core::Point3* hi = nullptr;
  for (const Mouth& mouth : mouths) {
    for (const core::Point3* p : {&mouth.first, &mouth.second}) {
      if (lo == nullptr || core::plan_dot(*p, across) < core::plan_dot(*lo, across)) lo = p;
      if (hi == nullptr || core::plan_dot(*p, across) > core::plan_dot(*hi, across)) hi = p;
    }
  }
  std::vector<core::Point3> ring{*lo, *hi, *hi + out, *lo + out};
  if (std::fabs(core::ring_signed_area(ring)) < 1e-6) return {};
  return ring;
}

std::vector<core::Point3> mouths_box(const std::vector<std::vector<Mouth>>& places) {
  if (places.empty() || places.front().empty()) return {};
  const Mouth& first = places.front().front();
  const core::Point3 across = plan_unit(first.second - first.first);
  const core::Point3 out = left_of(across);
  // Measured from the first mouth's first point, which sets them all at 0.
  double lo = 0, hi = 0, back = 0, ahead = 0;
  for (const std::vector<Mouth>& place : places) {
    for (const Mouth& mouth : place) {
      for (const core::Point3* p : {&mouth.first, &mouth.second}) {
        const core::Point3 d = *p - first.first;
        const double u = core::plan_dot(d, across), v = core::plan_dot(d, out);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        back = std::min(back, v);
        ahead = std::max(ahead, v);
      }
    }
  }
  // As deep as one strip where the mouths lie on one line.
  if (ahead - back < 2 * kMouthInset) {
    const double grow = (2 * kMouthInset - (ahead - back)) / 2;
    back -= grow;
    ahead += grow;
  }
  const auto at = [&](double u, double v) {
    return first.first + across * u + out * v;
  };
  std::vector<core::Point3> ring{at(lo, back), at(hi, back), at(hi, ahead), at(lo, ahead)};
  if (!(std::fabs(core::ring_signed_area(ring)) >= 1e-6)) return {};
  return ring;
}

std::vector<core::Point3> joint_outline(const std::vector<std::vector<Mouth>>& places,
                                        const core::Point3& node) {
  std::vector<std::vector<core::Point3>> strips;
  strips.reserve(places.size());
  for (const std::vector<Mouth>& place : places) {
    strips.push_back(mouth_strip(place));
    if (strips.back().empty()) return {};
  }
  if (strips.empty()) return {};
  if (strips.size() == 1) return strips.front();
  std::vector<core::Point3> corners;
  for (const auto& strip : strips) corners.insert(corners.end(), strip.begin(), strip.end());
  std::vector<core::Point3> ring = union_about(strips, node);
  if (!ring.empty()) return ring;
  core::Point3 middle;
  for (const core::Point3& p : corners) middle = middle + p;
  ring = union_about(strips, middle / static_cast<double>(corners.size()));
  if (!ring.empty()) return ring;
  ring = plan_hull(corners);
  if (!simple_ring(ring)) return mouths_box(places);
  // A hull reaching back behind a mouth into its road would take in the lanes there.
  for (const std::vector<Mouth>& place : places) {
    for (const Mouth& mouth : place) {
      const core::Point3 along = plan_unit(mouth.second - mouth.first);
      for (const core::Point3& p : ring) {
        if (core::plan_cross(along, p - mouth.first) < -kSamePoint) return mouths_box(places);
      }
    }
  }
  return ring;
}

namespace {

// The most netconvert cuts off one of the lanes of the node's edges at the outline
// (outline_cut), metres, each lane's line taken on its half nearer the node (a ring's edge,
// which starts and ends at the node, is cut into pieces later; a cut farther along is as
// bad); a lane that does not cross the outline counts as cut by all of that half (an outline
// its lanes do not cross is none of theirs: netconvert draws them on to it as it will).
double worst_cut(const std::vector<EdgeMouth>& mouths, const std::vector<core::Point3>& ring) {
  if (ring.size() < 3) return std::numeric_limits<double>::infinity();
  double worst = 0;
  for (const EdgeMouth& m : mouths) {
    for (const SumoLane& lane : m.edge->lanes) {
      if (lane.shape.points.size() < 2) continue;
      const StationTable table = station_table(lane.shape);
      const double half = table.length() / 2;
      const auto near = m.at_end ? polyline_between(table, half, table.length())
                                 : polyline_between(table, 0, half);
      if (!near || near->points.size() < 2) continue;
      const auto at = outline_cut(*near, ring, m.at_end);
      worst = std::max(worst, at ? *at : half);
    }
  }
  return worst;
}

// The ring through the mouths in turn round their middle, each mouth's ends in its own order
// (the node on its left); none where that is no simple ring.
std::vector<core::Point3> ring_of_mouths(std::vector<Mouth> mouths) {
  if (mouths.size() < 2) return {};
  core::Point3 middle;
  for (const Mouth& m : mouths) middle = middle + m.first + m.second;
  middle = middle / static_cast<double>(2 * mouths.size());
  std::stable_sort(mouths.begin(), mouths.end(), [&middle](const Mouth& a, const Mouth& b) {
    return bearing(middle, (a.first + a.second) / 2.0) < bearing(middle, (b.first + b.second) / 2.0);
  });
  std::vector<core::Point3> ring;
  for (const Mouth& m : mouths) {
    append(ring, m.first);
    append(ring, m.second);
  }
  close(ring);
  ring = cleaned_ring(std::move(ring));
  if (!simple_ring(ring)) return {};
  return ring;
}

// The places' strips joined by bars 2 * kMouthInset wide from their middles to the middle of
// them all: an outline of places that lie apart (a ring's ends side by side, a file's roads
// whose ends lie apart) that reaches along no lane between them, the bars running between
// the lanes. Walked anticlockwise round the middle: out along each bar's right side, round its
// strip from the corner after the bar, back along its left side. None where that is no simple
// ring.
std::vector<core::Point3> strips_joined(const std::vector<std::vector<Mouth>>& places) {
  struct Arm {
    std::vector<core::Point3> strip;
    core::Point3 middle;
  };
  std::vector<Arm> arms;
  core::Point3 hub;
  for (const std::vector<Mouth>& place : places) {
    Arm arm{mouth_strip(place), {}};
    if (arm.strip.empty()) return {};
    for (const core::Point3& p : arm.strip) arm.middle = arm.middle + p;
    arm.middle = arm.middle / static_cast<double>(arm.strip.size());
    hub = hub + arm.middle;
    arms.push_back(std::move(arm));
  }
  if (arms.size() < 2) return {};
  hub = hub / static_cast<double>(arms.size());
  std::stable_sort(arms.begin(), arms.end(), [&hub](const Arm& a, const Arm& b) {
    return bearing(hub, a.middle) < bearing(hub, b.middle);
  });
  std::vector<core::Point3> ring;
  for (Arm& arm : arms) {
    const core::Point3 out = plan_unit(arm.middle - hub);
    if (out.x == 0 && out.y == 0) return {};
    const core::Point3 side = left_of(out) * kMouthInset;
    const double back = bearing(arm.middle, hub);
    const auto turn = [&](const core::Point3& p) {
      const double a = std::remainder(bearing(arm.middle, p) - back, 2 * std::numbers::pi);
      return a < 0 ? a + 2 * std::numbers::pi : a;
    };
    std::stable_sort(arm.strip.begin(), arm.strip.end(),
                     [&](const core::Point3& a, const core::Point3& b) { return turn(a) < turn(b); });
    append(ring, hub - side);
    append(ring, arm.middle - side);
    for (const core::Point3& p : arm.strip) append(ring, p);
    append(ring, arm.middle + side);
    append(ring, hub + side);
  }
  close(ring);
  ring = cleaned_ring(std::move(ring));
  if (!simple_ring(ring)) return {};
  return ring;
}

// The mouth of each lane of the node's edges on its own.
std::vector<Mouth> lane_mouths(const std::vector<EdgeMouth>& mouths) {
  std::vector<Mouth> out;
  for (const EdgeMouth& m : mouths) {
    for (const SumoLane& lane : m.edge->lanes) {
      const MouthLane one{&lane.shape, lane.width};
      if (const auto mouth = lanes_mouth(std::span<const MouthLane>(&one, 1), m.at_end)) {
        out.push_back(*mouth);
      }
    }
  }
  return out;
}

// The node's outline as written: the joint's own (joint_outline) where it cuts no lane of the
// node by more than kKeptCut; else, of it, the places' strips joined by bars, the ring
// through the edges' mouths in turn, the ring through each lane's mouth in turn and the hull
// of those, the first that cuts none by
// more than that, or the one that cuts least (a joint whose lanes lie over one another as a
// file has them, which no outline clears). None where none of them is a simple ring.
std::vector<core::Point3> kept_outline(const std::vector<EdgeMouth>& mouths,
                                       const std::vector<std::vector<Mouth>>& places,
                                       const core::Point3& node) {
  std::vector<core::Point3> best;
  double least = std::numeric_limits<double>::infinity();
  const auto judged = [&](std::vector<core::Point3> ring) {
    ring = simple_outline(std::move(ring));
    if (ring.empty()) return false;
    const double cut = worst_cut(mouths, ring);
    if (cut < least) {
      least = cut;
      best = std::move(ring);
    }
    return least <= kKeptCut;
  };
  if (judged(joint_outline(places, node))) return best;
  if (judged(strips_joined(places))) return best;
  std::vector<Mouth> edges;
  for (const EdgeMouth& m : mouths) edges.push_back(m.mouth);
  if (judged(ring_of_mouths(edges))) return best;
  const std::vector<Mouth> lanes = lane_mouths(mouths);
  if (judged(ring_of_mouths(lanes))) return best;
  std::vector<core::Point3> corners;
  for (const Mouth& m : lanes) {
    corners.push_back(m.first);
    corners.push_back(m.second);
  }
  judged(plan_hull(corners));
  return best;
}

}  // namespace

void shape_joints(SumoNetwork& network) {
  const std::unordered_map<std::string, NodeMouths> found = mouths_by_node(network, false);
  for (auto& [id, node] : network.nodes) {
    const auto entry = found.find(id);
    if (entry == found.end() || !entry->second.whole) continue;
    // The mouths of each place at the node, places in order.
    std::map<Place, std::vector<Mouth>> by_place;
    for (const EdgeMouth& m : entry->second.mouths) {
      by_place[place_of(*m.edge, m.at_end)].push_back(m.mouth);
    }
    std::vector<std::vector<Mouth>> places;
    places.reserve(by_place.size());
    for (auto& [place, mouths] : by_place) places.push_back(std::move(mouths));
    node.shape.points = kept_outline(entry->second.mouths, places, node.position);
  }
}

}  // namespace korvane::sumo
