#include "sumo/node_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/rings.hpp"
#include "sumo/crossed_edge_ends.hpp"
#include "sumo/node_passes.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/simple_outline.hpp"
#include "support/fault.hpp"

namespace korvane::sumo {

namespace {

// Points of an outline nearer each other than this are one point, metres.
constexpr double kSamePoint = 1e-3;

// How far from its end netconvert may end a lane at a dead end before the dead end is given
// an outline of its own, metres.
constexpr double kDeadEndSlack = 0.5;

// How far back from a lane's end its direction there is taken, metres.
constexpr double kEndLook = 1.0;

// A mouth of the outline: the edge's end across its lanes, the junction on its left going from
// `first` to `second`.
struct Mouth {
  core::Point3 first;
  core::Point3 second;
};

core::Point3 plan_unit(const core::Point3& v) {
  const double length = std::hypot(v.x, v.y);
  return length > core::kDirectionEpsilon ? core::Point3{v.x / length, v.y / length, 0}
                                          : core::Point3{};
}

core::Point3 left_of(const core::Point3& v) { return {-v.y, v.x, 0}; }

// Where the edge's road ends at the edge's end (`at_end`) or start: the end of its reference
// line that the edge's traffic leaves by or enters from there.
core::Point3 road_end(const core::Map& map, const SumoEdge& edge, bool at_end) {
  const core::Road* road = map.roads.get(edge.road);
  KORVANE_ASSERT(road != nullptr, "an edge is made for a road of the map");
  return (edge.direction == core::Direction::Forward) == at_end
             ? core::Curve::end(road->reference_line)
             : core::Curve::start(road->reference_line);
}

// The mouth of the edge at its end (`at_end`) or its start; none for an edge with no lane
// drawn, whose lanes point no way into the junction there, or one of whose lanes ends farther
// than kFarthestEnd from its road's end (laid kilometres off its road by a runaway offset).
std::optional<Mouth> mouth_of(const core::Map& map, const SumoEdge& edge, bool at_end) {
  const core::Point3 road = road_end(map, edge, at_end);
  std::vector<const SumoLane*> lanes;
  core::Point3 into;
  for (const SumoLane& lane : edge.lanes) {
    const auto& points = lane.shape.points;
    if (points.size() < 2) continue;
    const core::Point3& end = at_end ? points.back() : points.front();
    const core::Point3& before = at_end ? points[points.size() - 2] : points[1];
    if (core::plan_distance(end, road) > kFarthestEnd) return std::nullopt;
    into = into + plan_unit(end - before);
    lanes.push_back(&lane);
  }
  const core::Point3 t = plan_unit(into);
  if (lanes.empty() || (t.x == 0 && t.y == 0)) return std::nullopt;
  const auto end_of = [at_end](const SumoLane& lane) {
    return at_end ? lane.shape.points.back() : lane.shape.points.front();
  };
  const core::Point3 a = end_of(*lanes.front()), b = end_of(*lanes.back());
  // Across the mouth, from the first lane towards the last; square to the lanes where they
  // end at one point.
  core::Point3 across = plan_unit(b - a);
  if (core::plan_distance(a, b) <= 1e-6 || (across.x == 0 && across.y == 0)) {
    across = left_of(t);
  }
  core::Point3 inward = left_of(across);
  if (core::plan_dot(inward, t) < 0) inward = -inward;
  const core::Point3 back = inward * -kMouthInset;
  core::Point3 first = a - across * (lanes.front()->width / 2) + back;
  core::Point3 second = b + across * (lanes.back()->width / 2) + back;
  first.z = a.z;
  second.z = b.z;
  if (core::plan_cross(second - first, inward) < 0) std::swap(first, second);
  return Mouth{first, second};
}

core::PlanPoint plan(const core::Point3& p) { return {p.x, p.y}; }

// Appends p unless it is the last point again.
void append(std::vector<core::Point3>& ring, const core::Point3& p) {
  if (ring.empty() || core::plan_distance(ring.back(), p) > kSamePoint) ring.push_back(p);
}

void close(std::vector<core::Point3>& ring) {
  while (ring.size() > 1 && core::plan_distance(ring.back(), ring.front()) <= kSamePoint) {
    ring.pop_back();
  }
}

double bearing(const core::Point3& from, const core::Point3& to) {
  return std::atan2(to.y - from.y, to.x - from.x);
}

// Where the ray from c at `angle` meets the mouth: how far out, and the point; none where it
// passes it by (or runs along it).
struct Hit {
  double distance;
  core::Point3 at;
};

std::optional<Hit> ray_hit(const core::Point3& c, double angle, const Mouth& mouth) {
  const core::Point3 d{std::cos(angle), std::sin(angle), 0};
  const core::Point3 e = mouth.second - mouth.first;
  const double den = core::plan_cross(d, e);
  if (std::fabs(den) < 1e-12) return std::nullopt;
  const core::Point3 w = mouth.first - c;
  const double t = core::plan_cross(w, e) / den;
  const double s = core::plan_cross(w, d) / den;
  if (!(t > 0) || s < -1e-9 || s > 1 + 1e-9) return std::nullopt;
  return Hit{t, mouth.first + e * std::clamp(s, 0.0, 1.0)};
}

// The outline star-shaped about c: in every direction the farthest mouth, the gaps between
// mouths bridged by straight sides; none where that does not make a simple ring round c.
std::vector<core::Point3> star_outline(const std::vector<Mouth>& mouths, const core::Point3& c) {
  std::vector<double> angles;
  for (const Mouth& mouth : mouths) {
    angles.push_back(bearing(c, mouth.first));
    angles.push_back(bearing(c, mouth.second));
  }
  // Where mouths cross, the farthest changes.
  for (std::size_t i = 0; i < mouths.size(); ++i) {
    for (std::size_t j = i + 1; j < mouths.size(); ++j) {
      const Mouth& m = mouths[i];
      const Mouth& o = mouths[j];
      if (!core::segments_cross(plan(m.first), plan(m.second), plan(o.first), plan(o.second))) {
        continue;
      }
      const core::Point3 e = m.second - m.first, f = o.second - o.first;
      const double s = core::plan_cross(o.first - m.first, f) / core::plan_cross(e, f);
      angles.push_back(bearing(c, m.first + e * s));
    }
  }
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end(),
                           [](double a, double b) { return b - a < 1e-12; }),
               angles.end());
  std::vector<core::Point3> ring;
  const std::size_t n = angles.size();
  for (std::size_t k = 0; k < n; ++k) {
    const double a0 = angles[k];
    const double a1 = k + 1 < n ? angles[k + 1] : angles[0] + 2 * std::numbers::pi;
    if (a1 - a0 < 1e-12) continue;
    const Mouth* farthest = nullptr;
    double reach = 0;
    for (const Mouth& mouth : mouths) {
      const auto hit = ray_hit(c, (a0 + a1) / 2, mouth);
      if (hit && hit->distance > reach) {
        reach = hit->distance;
        farthest = &mouth;
      }
    }
    if (farthest == nullptr) continue;
    for (const double angle : {a0, a1}) {
      const auto hit = ray_hit(c, angle, *farthest);
      // A ray through the mouth's very end may miss it by rounding: that end, then.
      const auto off = [&](const core::Point3& p) {
        return std::fabs(std::remainder(bearing(c, p) - angle, 2 * std::numbers::pi));
      };
      append(ring, hit ? hit->at
                       : (off(farthest->first) <= off(farthest->second) ? farthest->first
                                                                        : farthest->second));
    }
  }
  close(ring);
  // Each side turns anticlockwise about c by less than half a turn, or steps straight out or
  // in where the farthest mouth changes; else the ring is no star about it.
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const core::Point3 p = ring[k] - c;
    const core::Point3 q = ring[(k + 1) % ring.size()] - c;
    const double turn = core::plan_cross(p, q);
    const double scale = std::hypot(p.x, p.y) * std::hypot(q.x, q.y);
    if (turn < -1e-9 * scale || (turn <= 1e-9 * scale && core::plan_dot(p, q) <= 0)) return {};
  }
  ring = cleaned_ring(std::move(ring));
  return simple_ring(ring) ? ring : std::vector<core::Point3>{};
}

// The outline round the mouths; none where they make none with an area.
std::vector<core::Point3> outline(std::vector<Mouth> mouths, const core::Point3& node) {
  if (mouths.size() < 2) return {};
  const auto angle = [&node](const Mouth& m) { return bearing(node, (m.first + m.second) / 2); };
  std::stable_sort(mouths.begin(), mouths.end(),
                   [&](const Mouth& a, const Mouth& b) { return angle(a) < angle(b); });
  std::vector<core::Point3> ring;
  core::Point3 middle;
  for (const Mouth& mouth : mouths) {
    append(ring, mouth.first);
    append(ring, mouth.second);
    middle = middle + mouth.first + mouth.second;
  }
  close(ring);
  ring = without_repeats(std::move(ring));
  if (simple_ring(ring)) return ring;
  std::vector<core::Point3> star =
      star_outline(mouths, middle / (2.0 * static_cast<double>(mouths.size())));
  // Failing both, the mouths' hull.
  return star.empty() ? simple_outline(std::move(ring)) : star;
}

// Whether netconvert, drawing a dead end's border through the node square to an edge's lanes
// there, would end one of the edge's lanes more than kDeadEndSlack from its end: a lane that
// turns across its road just before it ends (where its width steps), whose last stretch points
// elsewhere than the road's end is square to. Each lane is taken as the map has it (with what a
// crossing took from its end put back), its direction over its last kEndLook metres.
bool ends_askew(const SumoNetwork& network, std::uint64_t e, bool at_end) {
  const SumoEdge& edge = network.edges[e];
  const core::Point3& node = network.nodes.at(at_end ? edge.to : edge.from).position;
  for (std::uint64_t l = 0; l < edge.lanes.size(); ++l) {
    if (edge.lanes[l].shape.points.size() < 2) continue;
    const core::Polyline3 line = with_cut_stretches(network, LaneSlot{e, l}, edge.lanes[l].shape);
    const StationTable table = station_table(line);
    const double length = table.length();
    const core::Point3 end = at_end ? line.points.back() : line.points.front();
    const core::Point3 back = point_at_station(
        table, at_end ? std::max(length - kEndLook, 0.0) : std::min(kEndLook, length));
    const core::Point3 along = plan_unit(end - back);
    if (std::fabs(core::plan_dot(end - node, along)) > kDeadEndSlack) return true;
  }
  return false;
}

// A dead end's outline: a strip across its mouths (the ends of its edges, one road's end), from
// kMouthInset into the road to as far beyond its lanes' ends.
std::vector<core::Point3> dead_end_outline(const std::vector<Mouth>& mouths) {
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

// Whether p lies inside the convex ring (either way round) by more than a millimetre.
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
// None where c lies in one of them by no more than a millimetre, or that makes no simple ring.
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

// Which end of which road an edge's end (`at_end`) or start lies at, where it is the road's
// own start or end rather than a joint between its sections.
struct RoadEnd {
  core::RoadId road;
  bool end = false;

  friend bool operator==(const RoadEnd&, const RoadEnd&) = default;
};

std::optional<RoadEnd> road_end_of(const core::Map& map, const SumoEdge& edge, bool at_end) {
  const core::Road* road = map.roads.get(edge.road);
  if (road == nullptr || road->sections.empty()) return std::nullopt;
  const bool end = (edge.direction == core::Direction::Forward) == at_end;
  if (edge.section != (end ? road->sections.size() - 1 : 0)) return std::nullopt;
  return RoadEnd{edge.road, end};
}

// The outline of a node where a road's start and end meet (a ring's own node), standing for no
// junction: a strip across each road end's mouths (dead_end_outline), all taken together.
// Left to netconvert, it would draw the node from the edges' lines drawn on until they clear
// one another, which where the ends meet at an angle reaches the roads' widths along each, and
// build every lane short by as much. None where the node lies in no strip of them.
std::vector<core::Point3> ring_end_outline(const std::vector<std::pair<RoadEnd, Mouth>>& mouths,
                                           const core::Point3& node) {
  std::vector<RoadEnd> ends;
  for (const auto& [end, mouth] : mouths) {
    if (std::find(ends.begin(), ends.end(), end) == ends.end()) ends.push_back(end);
  }
  const bool ring = std::any_of(ends.begin(), ends.end(), [&ends](const RoadEnd& e) {
    return e.end && std::find(ends.begin(), ends.end(), RoadEnd{e.road, false}) != ends.end();
  });
  if (!ring) return {};
  std::vector<std::vector<core::Point3>> strips;
  for (const RoadEnd& end : ends) {
    std::vector<Mouth> of;
    for (const auto& [at, mouth] : mouths) {
      if (at == end) of.push_back(mouth);
    }
    strips.push_back(dead_end_outline(of));
    if (strips.back().empty()) return {};
  }
  return union_about(strips, node);
}

}  // namespace

void shape_nodes(SumoNetwork& network) {
  // The mouths of each junction's node and dead end; a node one of whose edges gives none
  // (its lanes pointing no way there, or ending farther than kFarthestEnd off) is left to
  // netconvert, and so is a dead end none of whose lanes ends askew.
  struct Found {
    std::vector<Mouth> mouths;
    bool whole = true;
    bool askew = false;
    std::vector<std::pair<RoadEnd, Mouth>> road_ends;  // at a node that stands for no junction
  };
  std::unordered_map<std::string, Found> found;
  for (std::uint64_t e = 0; e < network.edges.size(); ++e) {
    const SumoEdge& edge = network.edges[e];
    for (const bool at_end : {false, true}) {
      const std::string& id = at_end ? edge.to : edge.from;
      const auto node = network.nodes.find(id);
      if (node == network.nodes.end()) continue;
      const SumoNode& at = node->second;
      const bool dead_end = at.kind == SumoNode::Kind::DeadEnd && !at.junction;
      Found& entry = found[id];
      const auto mouth = mouth_of(network.map, edge, at_end);
      if (!at.junction) {
        const auto end = road_end_of(network.map, edge, at_end);
        if (mouth && end) entry.road_ends.emplace_back(*end, *mouth);
      }
      if (mouth) {
        entry.mouths.push_back(*mouth);
      } else {
        entry.whole = false;
      }
      entry.askew = entry.askew || (dead_end && ends_askew(network, e, at_end));
    }
  }
  for (auto& [id, node] : network.nodes) {
    const auto entry = found.find(id);
    if (entry == found.end() || !entry->second.whole) continue;
    if (node.junction) {
      node.shape.points = outline(std::move(entry->second.mouths), node.position);
    } else {
      // Every mouth there at a road's own end: a ring's own node, perhaps.
      if (entry->second.road_ends.size() == entry->second.mouths.size()) {
        node.shape.points = ring_end_outline(entry->second.road_ends, node.position);
      }
      if (node.shape.points.empty() && entry->second.askew) {
        node.shape.points = dead_end_outline(entry->second.mouths);
      }
    }
    node.shape.points = simple_outline(std::move(node.shape.points));
  }
}

void keep_outlines_simple(SumoNetwork& network) {
  for (auto& [id, node] : network.nodes) {
    if (!node.shape.points.empty()) node.shape.points = simple_outline(std::move(node.shape.points));
  }
}

}  // namespace korvane::sumo
