#include "sumo/node_passes.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {

namespace {

// No more cuts than this are made in one edge: each is made at the middle of a stretch clear
// of the node passed, so a shape needs as many passes as this to reach it.
constexpr std::size_t kMostCuts = 64;

// Stretches shorter than this between a pass and the end it passes are not cut: a lane that
// wanders about its own end (a step back at a joint just before it) is not passing the node,
// and pieces so short would be lost in netconvert's junction there.
constexpr double kLeastRoom = 1.0;

// No piece is cut shorter than this beside another cut or either end of the edge: beside a
// junction, whose outline spans the junction's mouths, a lane of a piece so short is left
// with nothing to cross the outline by, and netconvert draws it on across the junction.
// Left uncut, the lane loses less than this where netconvert cuts it at the pass. Metres.
constexpr double kShortestPiece = 3.0;

// How often a shape is looked at for passing a node's outline, metres.
constexpr double kProbe = 0.1;

// How far a shape goes from a node's outline before coming back to it counts as passing it,
// metres: nearer, it has not left the node (a lane beside a neighbouring edge's end at a
// junction's mouth, a step back at a joint just before its end).
constexpr double kAway = 2.0;

// A cut is made where the edge and each of its lanes run straight, side by side, this far or
// more either way, the nearest such place to where the stretch would be cut: netconvert then
// joins the pieces there as one line. Made where a lane turns (the inside of a polygon road's
// corner, where its lane turns a right angle while the edge's outer lanes run on), the lane
// meets the border netconvert draws square to the edge's end nearly along it, and is drawn on
// past its end to wherever it crosses that border, metres away. Metres.
constexpr double kStraightRun = 1.0;

// How far a stretch may turn from its direction at a cut and still run straight, radians.
constexpr double kStraightTurn = 0.05;

using Interval = std::pair<double, double>;

double half_width(const SumoEdge& edge) {
  double width = 0;
  for (const SumoLane& lane : edge.lanes) width += lane.width;
  return width / 2;
}

}  // namespace

double lane_spread(const SumoEdge& edge) {
  const auto& shape = edge.shape.points;
  double spread = 0;
  if (shape.empty()) return spread;
  for (const SumoLane& lane : edge.lanes) {
    if (lane.shape.points.empty()) continue;
    spread = std::max({spread, core::plan_distance(lane.shape.points.front(), shape.front()),
                       core::plan_distance(lane.shape.points.back(), shape.back())});
  }
  return spread;
}

namespace {

// How far p lies from the outline in plan: from the nearest of its edges' cross-sections;
// +inf from an outline of none.
double to_outline(const NodeOutline& outline, const core::Point3& p) {
  const auto& ends = outline.ends;
  double least = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
    least = std::min(least, core::segment_distance(plan(p), {plan(ends[i]), plan(ends[i + 1])}));
  }
  return least;
}

// Walking the line every kProbe metres (and at its far end) from the end the node stands at,
// `backwards` from b: the stretch between the last probe near the node (within kPassMargin of
// its outline) before the line goes kAway from it and the first near it again after, when the
// line comes back; none when it does not. Probes near the node before the line has gone kAway
// (a neighbouring edge's end beside its own) are still the node's, and so is the first probe
// near it where the line's end lies outside an outline of the node's own (a junction's outline
// that leaves the edge's mouth out, whose lanes netconvert draws on to it): the line has to
// have been at the node before it can come back to it. A line moves no farther in
// plan than along its stations, so once it has gone, the probes it cannot have come back near
// the node by are passed over; and beyond the disc that holds the outline by kAway, the
// distance from the disc's rim stands for the distance from the outline, which it bounds.
std::optional<Interval> first_return(const StationTable& table, double a, double b,
                                     const NodeOutline& outline, bool backwards) {
  const auto steps = static_cast<std::size_t>(std::ceil(std::max(b - a, 0.0) / kProbe));
  const auto station = [&](std::size_t i) {
    return i == steps ? b : a + static_cast<double>(i) * kProbe;
  };
  double left = station(backwards ? steps : 0);
  const core::Point3 end = point_at_station(table, left);
  bool at = !outline.own || to_outline(outline, end) < kPassMargin ||
            core::point_in_ring(core::PlanPoint{end.x, end.y},
                                std::span<const core::Point3>(outline.ring));
  bool gone = false;
  for (std::size_t k = 0; k <= steps;) {
    const double s = station(backwards ? steps - k : k);
    const core::Point3 p = point_at_station(table, s);
    const double rim = core::plan_distance(p, outline.centre) - outline.radius;
    const double distance = rim > kAway ? rim : to_outline(outline, p);
    if (at && distance >= kAway) gone = true;
    if (distance < kPassMargin) {
      if (gone) return Interval{left, s};
      left = s;
      at = true;
    }
    // The probes within `distance - kPassMargin` of this one along the line (the one at its
    // far end included) lie kPassMargin or more from the outline.
    const double clear = gone ? std::floor((distance - kPassMargin - 1e-9) / kProbe) : 0.0;
    k = clear >= static_cast<double>(steps - k)
            ? steps + 1
            : k + 1 + static_cast<std::size_t>(std::max(clear, 0.0));
  }
  return std::nullopt;
}

// Whether the turn from direction u to v is within kStraightTurn (u a unit vector).
bool along(const core::Point3& u, const core::Point3& v) {
  return std::hypot(v.x, v.y) > 0 &&
         std::atan2(std::fabs(core::plan_cross(u, v)), core::plan_dot(u, v)) <= kStraightTurn;
}

// How a polyline runs about a station: its direction there (that of the segment the station
// lies on, the one after a vertex) and how far either way it runs on in that direction, every
// step within kStraightTurn of it, up to `most`; no farther than its ends.
struct Run {
  core::Point3 direction;
  double reach = 0;
};

Run straight_run(const StationTable& table, double s, double most) {
  const auto& stations = table.stations;
  const auto& points = table.polyline->points;
  const std::size_t count = std::min(stations.size(), points.size());
  const double length = table.length();
  if (count < 2 || !(s > 0) || !(s < length)) return {};
  // The segment [i - 1, i] that s lies on, ending past it.
  auto i = static_cast<std::size_t>(
      std::upper_bound(stations.begin(), stations.begin() + count, s) - stations.begin());
  i = std::clamp<std::size_t>(i, 1, count - 1);
  // A vertex twice over makes a segment of no length: the next one that has one, then.
  std::size_t ahead = i;
  while (ahead + 1 < count && core::plan_distance(points[ahead - 1], points[ahead]) < 1e-9) {
    ++ahead;
  }
  core::Point3 direction = points[ahead] - points[ahead - 1];
  const double norm = std::hypot(direction.x, direction.y);
  if (!(norm > 0)) return {};
  direction = core::Point3{direction.x / norm, direction.y / norm, 0};
  double forward = length - s;
  for (std::size_t k = i; k + 1 < count && stations[k] - s < most; ++k) {
    const core::Point3 step = points[k + 1] - points[k];
    if (core::plan_distance(points[k + 1], points[k]) >= 1e-9 && !along(direction, step)) {
      forward = stations[k] - s;
      break;
    }
  }
  double backward = s;
  for (std::size_t k = i - 1; k >= 1 && s - stations[k] < most; --k) {
    const core::Point3 step = points[k] - points[k - 1];
    if (core::plan_distance(points[k], points[k - 1]) >= 1e-9 && !along(direction, step)) {
      backward = s - stations[k];
      break;
    }
  }
  return Run{direction, std::min({forward, backward, most})};
}

// The edge's cross-section at station s of its shape: the segment `half` to either side,
// square to the shape there.
NodeOutline cross_section(const StationTable& table, double s, double half) {
  const double length = table.length();
  const double before = std::clamp(s - kProbe, 0.0, length);
  const double after = std::clamp(s + kProbe, 0.0, length);
  const core::Point3 p = point_at_station(table, s);
  const core::Point3 a = point_at_station(table, before), b = point_at_station(table, after);
  const double dx = b.x - a.x, dy = b.y - a.y, norm = std::hypot(dx, dy);
  if (!(norm > 0)) return NodeOutline{p, half, {p, p}, true};
  const core::Point3 across{-dy / norm * half, dx / norm * half, 0};
  return NodeOutline{p, half, {p - across, p + across}, true};
}

// The half width netconvert draws an edge's end with where its lanes are cut at a node where
// traffic goes on.
double border_half(const SumoEdge& edge) { return (1 + 2 * kBorderReach) * half_width(edge); }

// Takes an edge end's segment into a node's outline.
void add_ends(NodeOutline& outline, const NodeOutline& end) {
  for (const core::Point3& p : end.ends) {
    outline.radius = std::max(outline.radius, core::plan_distance(p, outline.centre));
    outline.ends.push_back(p);
  }
}

// A ring as a node's own outline, side by side.
NodeOutline own_outline(const core::Point3& centre, const std::vector<core::Point3>& ring) {
  NodeOutline own{centre, 0, {}, false, true, ring};
  for (std::size_t i = 0; i < ring.size(); ++i) {
    add_ends(own, NodeOutline{centre, 0, {ring[i], ring[(i + 1) % ring.size()]}, false});
  }
  return own;
}

// The outline of the node between two pieces of an edge cut at station s: a strip across the
// edge there (as the node is given, joint_shapes.hpp), kMouthInset either way.
NodeOutline strip_at(const StationTable& table, double s, double half) {
  const NodeOutline across = cross_section(table, s, half);
  const core::Point3 along = left_of(across.ends[1] - across.ends[0]);
  const core::Point3 step = plan_unit(along) * kMouthInset;
  return own_outline(across.centre, {across.ends[0] - step, across.ends[0] + step,
                                     across.ends[1] + step, across.ends[1] - step});
}

// Where a lane passes a node, in the edge's stations: where the lane comes back to the node,
// the stretch between where it leaves the node and there that leaves no piece shorter than
// kShortestPiece, and the station in it where the edge is cut.
struct Pass {
  double back;
  double lo;
  double hi;
  double cut;
};

struct Cutter {
  const SumoEdge& edge;
  const StationTable& table;
  std::vector<StationTable> lanes;
  double reach;  // of the lane follower
  std::size_t cuts = 0;
  std::vector<Interval> out;

  NodeOutline joint_at(double station) const {
    return strip_at(table, station, half_width(edge));
  }

  // The lane's station beside edge station s, as the cuts are placed on it (lane_cuts).
  double on_lane(std::size_t lane, double s) const {
    if (s <= 0) return 0;
    if (s >= table.length()) return lanes[lane].length();
    LaneFollower follower(edge.shape, edge.lanes[lane].shape, reach);
    return follower.station(s);
  }

  // The edge station in [a, b] beside lane station m: between the edge's vertices, where the
  // lane's stations beside them take it in, in proportion.
  double on_edge(std::size_t lane, double m, double a, double b) const {
    LaneFollower follower(edge.shape, edge.lanes[lane].shape, reach);
    double s0 = a, m0 = a <= 0 ? 0 : follower.station(a);
    const auto& stations = table.stations;
    const auto first = std::upper_bound(stations.begin(), stations.end(), a);
    for (auto it = first;; ++it) {
      const double s1 = it == stations.end() || *it >= b ? b : *it;
      const double m1 = s1 >= table.length() ? lanes[lane].length() : follower.station(s1);
      if (m1 >= m) return m1 > m0 ? s0 + (s1 - s0) * (m - m0) / (m1 - m0) : s1;
      if (s1 >= b) return b;
      s0 = s1;
      m0 = m1;
    }
  }

  // Where lane l's stretch of [a, b] passes `node` again, walking from its start (or, with
  // `backwards`, from its end): midway between where it leaves the node and where it comes
  // back, in edge stations; none when it does not.
  std::optional<Pass> pass(std::size_t l, double a, double b, const NodeOutline& node,
                           bool backwards) const {
    const double la = on_lane(l, a), lb = on_lane(l, b);
    const auto gap = first_return(lanes[l], la, lb, node, backwards);
    if (!gap || std::fabs(gap->second - gap->first) < kLeastRoom) return std::nullopt;
    const double leave = on_edge(l, gap->first, a, b), back = on_edge(l, gap->second, a, b);
    const double lo = std::max(std::min(leave, back), a + kShortestPiece);
    const double hi = std::min(std::max(leave, back), b - kShortestPiece);
    if (!(lo <= hi)) return std::nullopt;
    const double cut = std::clamp(on_edge(l, (gap->first + gap->second) / 2, a, b), lo, hi);
    return Pass{back, lo, hi, cut};
  }

  // Whether the edge and each lane run straight side by side kStraightRun or more either way
  // about edge station s (straight_run), lane l's station beside it being `on[l]`: each lane
  // running along the edge there and crossing its cross-section at s within kPassMargin of the
  // lane's station.
  bool straight_about(double s, const std::vector<double>& on) const {
    const Run run = straight_run(table, s, kStraightRun);
    if (run.reach < kStraightRun) return false;
    const core::Point3 p = point_at_station(table, s);
    for (std::size_t l = 0; l < lanes.size(); ++l) {
      const Run lane = straight_run(lanes[l], on[l], kStraightRun);
      if (lane.reach < kStraightRun || !along(run.direction, lane.direction) ||
          std::fabs(core::plan_dot(point_at_station(lanes[l], on[l]) - p, run.direction)) >
              kPassMargin) {
        return false;
      }
    }
    return true;
  }

  // The station of [lo, hi], kStraightRun or more inside [a, b], nearest `at` (looked at every
  // kProbe metres, and at `at`) where the edge and its lanes run straight (straight_about);
  // `at` where none does.
  double straight_near(double at, double lo, double hi, double a, double b) const {
    lo = std::max(lo, a + kStraightRun);
    hi = std::min(hi, b - kStraightRun);
    if (!(lo <= hi)) return at;
    std::vector<double> stations{at};
    const auto steps = static_cast<std::size_t>(std::floor((hi - lo) / kProbe));
    for (std::size_t k = 0; k <= steps; ++k) {
      stations.push_back(lo + static_cast<double>(k) * kProbe);
    }
    // The lanes are followed along the edge in ascending stations.
    std::sort(stations.begin(), stations.end());
    std::vector<LaneFollower> followers;
    followers.reserve(lanes.size());
    for (const SumoLane& lane : edge.lanes) followers.emplace_back(edge.shape, lane.shape, reach);
    double best = at;
    bool found = false;
    std::vector<double> on(lanes.size());
    for (const double s : stations) {
      for (std::size_t l = 0; l < lanes.size(); ++l) {
        on[l] = s <= 0 ? 0 : s >= table.length() ? lanes[l].length() : followers[l].station(s);
      }
      if (s < lo || s > hi || (found && std::fabs(s - at) >= std::fabs(best - at))) continue;
      if (straight_about(s, on)) {
        best = s;
        found = true;
      }
    }
    return best;
  }

  // Whether a cut at edge station s of [a, b] would leave the piece between it and the node
  // passed (`from`, or with `backwards` `to`) with a lane that lies wholly within the node's own
  // outline, its end there farther than kPassMargin inside: netconvert, finding no crossing of
  // the outline to end such a lane at, draws it on to the outline's far side, across the
  // junction (a lane ending just inside, at its mouth, it keeps whole).
  bool leaves_piece_inside(double s, double a, double b, const NodeOutline& node,
                           bool backwards) const {
    if (!node.own) return false;
    for (std::size_t l = 0; l < lanes.size(); ++l) {
      const double lo = on_lane(l, backwards ? s : a), hi = on_lane(l, backwards ? b : s);
      const auto steps = static_cast<std::size_t>(std::ceil(std::max(hi - lo, 0.0) / kProbe));
      bool inside = true;
      for (std::size_t k = 0; k <= steps && inside; ++k) {
        const double m = k == steps ? hi : lo + static_cast<double>(k) * kProbe;
        const core::Point3 p = point_at_station(lanes[l], m);
        inside = core::point_in_ring(core::PlanPoint{p.x, p.y},
                                     std::span<const core::Point3>(node.ring));
      }
      if (inside && to_outline(node, point_at_station(lanes[l], backwards ? hi : lo)) >
                        kPassMargin) {
        return true;
      }
    }
    return false;
  }

  // Where [a, b] is cut so that no lane of it passes `from`, the node it starts at, where its
  // lanes first come back to it, or else `to`, where they last do walking back from its end;
  // never where the piece left beside the node passed lies within its outline (a road that runs
  // on into its junction's outline, whose lanes netconvert then ends where they enter it).
  std::optional<double> cut_at(double a, double b, const NodeOutline& from,
                               const NodeOutline& to) const {
    for (const bool backwards : {false, true}) {
      std::optional<Pass> first;
      for (std::size_t l = 0; l < lanes.size(); ++l) {
        const auto found = pass(l, a, b, backwards ? to : from, backwards);
        if (found && (!first || (backwards ? found->back > first->back
                                           : found->back < first->back))) {
          first = found;
        }
      }
      if (!first) continue;
      const double at = straight_near(first->cut, first->lo, first->hi, a, b);
      if (!leaves_piece_inside(at, a, b, backwards ? to : from, backwards)) return at;
    }
    return std::nullopt;
  }

  void cut(double a, double b, const NodeOutline& from, const NodeOutline& to) {
    const std::optional<double> at = cuts < kMostCuts ? cut_at(a, b, from, to) : std::nullopt;
    if (!at) {
      out.emplace_back(a, b);
      return;
    }
    ++cuts;
    const NodeOutline joint = joint_at(*at);
    cut(a, *at, from, joint);
    cut(*at, b, joint, to);
  }
};

}  // namespace

NodeOutlines node_outlines(const SumoNetwork& network) {
  NodeOutlines outlines;
  for (const SumoEdge& edge : network.edges) {
    if (edge.shape.points.size() < 2) continue;
    const StationTable table = station_table(edge.shape);
    const double half = half_width(edge);
    for (const bool front : {true, false}) {
      const std::string& id = front ? edge.from : edge.to;
      const auto node = network.nodes.find(id);
      if (node == network.nodes.end()) continue;
      NodeOutline end = cross_section(table, front ? 0.0 : table.length(), half);
      const core::Point3& position = node->second.position;
      if (core::plan_distance(end.centre, position) > kFarthestEnd) continue;
      const bool goes_on = node->second.kind != SumoNode::Kind::DeadEnd;
      // netconvert draws a dead end through its node, square to each edge there, however far
      // off the edge ends (two roads whose links name one end though they end metres apart).
      if (!goes_on) {
        for (core::Point3& p : end.ends) p = p + (position - end.centre);
      }
      auto [at, added] = outlines.try_emplace(id, NodeOutline{position, 0, {}, goes_on});
      add_ends(at->second, end);
    }
  }
  // A node given an outline of its own is that outline, side by side.
  for (const auto& [id, node] : network.nodes) {
    const auto& ring = node.shape.points;
    const auto found = outlines.find(id);
    if (ring.size() < 3 || found == outlines.end()) continue;
    found->second = own_outline(node.position, ring);
  }
  return outlines;
}

EdgeEnds edge_ends(const NodeOutlines& outlines, const SumoEdge& edge) {
  const auto& points = edge.shape.points;
  const auto outline = [&](const std::string& id, bool front) {
    const auto found = outlines.find(id);
    if (found == outlines.end()) {
      if (points.empty()) return NodeOutline{};
      return NodeOutline{front ? points.front() : points.back(), 0, {}, false};
    }
    NodeOutline out = found->second;
    if (out.goes_on && points.size() >= 2) {
      const StationTable table = station_table(edge.shape);
      const NodeOutline end =
          cross_section(table, front ? 0.0 : table.length(), border_half(edge));
      if (core::plan_distance(end.centre, out.centre) <= kFarthestEnd) add_ends(out, end);
    }
    return out;
  };
  return EdgeEnds{outline(edge.from, true), outline(edge.to, false)};
}

double follow_reach(const SumoEdge& edge) {
  return std::numbers::pi * lane_spread(edge) + kPassMargin;
}

std::vector<std::pair<double, double>> node_pass_cuts(
    const SumoEdge& edge, const std::vector<std::pair<double, double>>& intervals,
    const EdgeEnds& ends) {
  const StationTable table = station_table(edge.shape);
  Cutter cutter{edge, table, {}, follow_reach(edge), 0, {}};
  cutter.lanes.reserve(edge.lanes.size());
  for (const SumoLane& lane : edge.lanes) cutter.lanes.push_back(station_table(lane.shape));
  for (std::size_t k = 0; k < intervals.size(); ++k) {
    const auto [a, b] = intervals[k];
    cutter.cut(a, b, k == 0 ? ends.from : cutter.joint_at(a),
               k + 1 == intervals.size() ? ends.to : cutter.joint_at(b));
  }
  return std::move(cutter.out);
}

}  // namespace korvane::sumo
