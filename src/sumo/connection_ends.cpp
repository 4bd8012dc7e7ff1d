#include "sumo/connection_ends.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/line_turns.hpp"
#include "export/lane_line.hpp"
#include "export/shape_folds.hpp"
#include "sumo/outline_lines.hpp"
#include "sumo/polyline_measures.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

// netconvert cuts a lane at its node's outline only where that takes more than this off it,
// metres: nearer its end, the crossing leaves the lane whole.
constexpr double kLeastCut = 0.1;

// A shape whose steps of this or more turn by more than kShapeTurnsBack somewhere turns back,
// metres.
constexpr double kTurnStep = 0.01;

// A connection's shape ends within this of where netconvert ends or starts its lane, metres.
constexpr double kPinned = 0.01;

double sharpest(std::span<const core::Point3> points) {
  const auto turn = core::sharpest_line_turn(points, kTurnStep);
  return turn ? turn->angle : 0.0;
}

// The station where netconvert ends the line at the ring (`at_end`): where the line first
// crosses it, walking from its start; or where it starts the line there: where it last does.
// None where the line does not cross it.
std::optional<double> crossing_at(const StationTable& table, const std::vector<core::Point3>& ring,
                                  bool at_end) {
  const auto& points = table.polyline->points;
  const std::size_t n = std::min(points.size(), table.stations.size());
  if (n < 2 || ring.size() < 3) return std::nullopt;
  // A segment wholly farther than this from the ring's first point crosses none of its sides.
  double reach = 0;
  for (const core::Point3& p : ring) reach = std::max(reach, core::plan_distance(p, ring[0]));
  for (std::size_t k = 1; k < n; ++k) {
    // Segment [i - 1, i], walked from the line's start (at_end) or from its end.
    const std::size_t i = at_end ? k : n - k;
    const core::Point3& p = points[i - 1];
    const core::Point3& q = points[i];
    const double step = core::plan_distance(p, q);
    if (core::plan_distance(p, ring[0]) > reach + step) continue;
    std::optional<double> nearest;
    for (std::size_t r = 0; r < ring.size(); ++r) {
      const auto t = plan_crossing(p, q, ring[r], ring[(r + 1) % ring.size()]);
      if (t && (!nearest || (at_end ? *t < *nearest : *t > *nearest))) nearest = t;
    }
    if (nearest) {
      return table.stations[i - 1] + (table.stations[i] - table.stations[i - 1]) * *nearest;
    }
  }
  return std::nullopt;
}

// Where netconvert cuts the lane at its node (`at_end`: its end node, walking its last piece;
// else its start node, walking its first): the piece's lane line and the station of the cut
// along it; none where it cuts no more than kLeastCut off, where the line does not cross the
// node's outline, or where the node has no outline of our own.
struct NodeCut {
  StationTable table;
  double at = 0;
};

std::optional<NodeCut> cut_at_node(const SumoNetwork& network, LaneSlot slot, bool at_end) {
  const SumoEdge& edge = network.edges[slot.edge];
  const auto node = network.nodes.find(at_end ? edge.to : edge.from);
  if (node == network.nodes.end() || edge.pieces.empty()) return std::nullopt;
  const EdgePiece& piece = at_end ? edge.pieces.back() : edge.pieces.front();
  if (slot.lane >= piece.lane_shapes.size()) return std::nullopt;
  NodeCut cut{station_table(piece.lane_shapes[slot.lane]), 0};
  const auto at = crossing_at(cut.table, node->second.shape.points, at_end);
  if (!at || (at_end ? cut.table.length() - *at : *at) <= kLeastCut) return std::nullopt;
  cut.at = *at;
  return cut;
}

// The stretch of the lane netconvert leaves off at its node: from where it ends the lane's
// last piece there to the lane's end (`at_end`), or from the lane's start to where it starts
// its first piece; empty where it leaves off nothing.
std::vector<core::Point3> left_off(const SumoNetwork& network, LaneSlot slot, bool at_end) {
  const auto cut = cut_at_node(network, slot, at_end);
  if (!cut) return {};
  const double length = cut->table.length();
  auto stretch = at_end ? polyline_between(cut->table, cut->at, length)
                        : polyline_between(cut->table, 0, cut->at);
  if (!stretch) return {};
  // Written as the connection's shape is: never running back (a lane read from a file may
  // step back just before its end).
  std::vector<core::Point3> line = exports::lane_line(stretch->points);
  return line.size() >= 2 ? line : std::vector<core::Point3>{};
}

const std::vector<core::Point3>& outline_of(const SumoNetwork& network, const std::string& node) {
  static const std::vector<core::Point3> none;
  const auto found = network.nodes.find(node);
  return found == network.nodes.end() ? none : found->second.shape.points;
}

// Where netconvert ends the lane at its end node (`at_end`) or starts it at its start node: the
// end of its last piece's line, or the start of its first piece's, as it builds that line between
// the outlines of the piece's two nodes (outline_lines.hpp); and the way on from there into the
// node: the last step of the line walked towards that place (the line's last step at its end,
// its first step run backwards at its start). None for a lane of fewer than two points.
struct LaneMouth {
  core::Point3 at;
  core::Point3 ahead;
};

std::optional<LaneMouth> lane_mouth(const SumoNetwork& network, LaneSlot slot, bool at_end) {
  const SumoEdge& edge = network.edges[slot.edge];
  if (edge.pieces.empty()) return std::nullopt;
  const EdgePiece& piece = at_end ? edge.pieces.back() : edge.pieces.front();
  if (slot.lane >= piece.lane_shapes.size()) return std::nullopt;
  std::vector<core::Point3> line = line_between_outlines(
      exports::merged_line(piece.lane_shapes[slot.lane].points), outline_of(network, piece.from),
      outline_of(network, piece.to));
  if (line.size() < 2) return std::nullopt;
  if (!at_end) std::reverse(line.begin(), line.end());
  return LaneMouth{line.back(), line.back() - line[line.size() - 2]};
}

// A point of a shape: the index of the first of its points after it, and its plan station.
struct ShapePoint {
  std::size_t next = 0;
  double station = 0;
  core::Point3 at;
};

// A shape begun at a lane's mouth: cut at its point nearest the mouth within its first half
// (a file's connecting road may start some way back along the lane, or beside it), or, where
// that point lies behind the mouth, at the first point on from there where the shape comes
// abreast of it; the points before the cut are left out and the mouth put before it (unless
// the shape's first point lies within kPinned of the mouth already). The metres taken off its
// start, less those put before it (negative where more are put).
double begin_at(std::vector<core::Point3>& shape, const LaneMouth& mouth) {
  if (shape.size() < 2 || core::distance(shape.front(), mouth.at) <= kPinned) return 0;
  const core::Polyline3 line{shape};
  const StationTable table = station_table(line);
  ShapePoint cut{0, 0, shape.front()};
  double nearest = core::plan_distance(shape.front(), mouth.at);
  for (std::size_t k = 1; k < shape.size() && table.stations[k - 1] <= table.length() / 2; ++k) {
    const double t = plan_fraction(shape[k - 1], shape[k], mouth.at);
    const core::Point3 p = shape[k - 1] + (shape[k] - shape[k - 1]) * t;
    if (const double d = core::plan_distance(p, mouth.at); d < nearest) {
      nearest = d;
      cut = ShapePoint{t < 1 ? k : k + 1,
                       table.stations[k - 1] + (table.stations[k] - table.stations[k - 1]) * t, p};
    }
  }
  const auto ahead = [&](const core::Point3& p) {
    return (p.x - mouth.at.x) * mouth.ahead.x + (p.y - mouth.at.y) * mouth.ahead.y;
  };
  if (ahead(cut.at) < 0) {
    core::Point3 before = cut.at;
    double from = cut.station;
    for (std::size_t k = cut.next; k < shape.size(); ++k) {
      const double a = ahead(before), b = ahead(shape[k]);
      if (b >= 0) {
        const double t = a / (a - b);
        cut = ShapePoint{k, from + (table.stations[k] - from) * t,
                         before + (shape[k] - before) * t};
        break;
      }
      before = shape[k];
      from = table.stations[k];
    }
  }
  std::vector<core::Point3> out{mouth.at};
  if (core::distance(cut.at, mouth.at) >= kShapeOnePoint) out.push_back(cut.at);
  for (std::size_t k = cut.next; k < shape.size(); ++k) {
    if (core::distance(out.back(), shape[k]) >= kShapeOnePoint) out.push_back(shape[k]);
  }
  const double taken = cut.station - core::distance(mouth.at, cut.at);
  shape = std::move(out);
  return taken;
}

}  // namespace

std::optional<double> outline_cut(const core::Polyline3& line,
                                  const std::vector<core::Point3>& ring, bool at_end) {
  const StationTable table = station_table(line);
  const auto at = crossing_at(table, ring, at_end);
  if (!at) return std::nullopt;
  const double cut = at_end ? table.length() - *at : *at;
  return cut <= kLeastCut ? 0.0 : cut;
}

double node_cut(const SumoNetwork& network, LaneSlot slot, bool at_end) {
  const auto cut = cut_at_node(network, slot, at_end);
  if (!cut) return 0;
  return at_end ? cut->table.length() - cut->at : cut->at;
}

namespace {

// Every connection shape begun where netconvert ends its incoming lane and ended where it starts
// its outgoing one (begin_at, at either end; the end as the start of the shape run backwards).
support::Result<void, SumoError> pin_connection_ends(SumoNetwork& network) {
  for (auto& [key, sources] : network.connections) {
    if (!sources.via_shape) continue;
    const auto from = lane_mouth(network, LaneSlot{key.from_edge, key.from_lane}, true);
    const auto to = lane_mouth(network, LaneSlot{key.to_edge, key.to_lane}, false);
    std::vector<core::Point3> points = sources.via_shape->points;
    // Where an end's place would still turn the shape back (a lane lying wholly within the
    // outlines of both its nodes, where netconvert builds it elsewhere than our lines say),
    // that end stays as it was: a hook is no end to drive.
    const double allowed = std::max(sharpest(points), kShapeTurnsBack);
    double taken = 0;
    if (from) {
      std::vector<core::Point3> pinned = points;
      const double cut = begin_at(pinned, *from);
      if (sharpest(pinned) <= allowed) {
        points = std::move(pinned);
        taken = cut;
      }
    }
    if (to) {
      std::vector<core::Point3> pinned(points.rbegin(), points.rend());
      begin_at(pinned, *to);
      std::reverse(pinned.begin(), pinned.end());
      if (sharpest(pinned) <= allowed) points = std::move(pinned);
    }
    if (points == sources.via_shape->points) continue;
    KORVANE_TRY_ASSIGN(core::Polyline3 shape, connection_shape(network, key, points));
    if (const auto wait = network.wait_positions.find(key); wait != network.wait_positions.end()) {
      wait->second = std::max(0.0, wait->second - taken);
    }
    sources.via_shape = std::move(shape);
  }
  return {};
}

}  // namespace

support::Result<void, SumoError> meet_connection_ends(SumoNetwork& network) {
  // Each lane's stretch left off, worked out once: by lane, at its end or its start.
  std::map<std::pair<LaneSlot, bool>, std::vector<core::Point3>> stretches;
  const auto stretch = [&](LaneSlot slot, bool at_end) -> const std::vector<core::Point3>& {
    const auto found = stretches.find({slot, at_end});
    if (found != stretches.end()) return found->second;
    return stretches.emplace(std::pair{slot, at_end}, left_off(network, slot, at_end))
        .first->second;
  };
  for (auto& [key, sources] : network.connections) {
    if (!sources.via_shape) continue;
    const std::vector<core::Point3>& before = stretch(LaneSlot{key.from_edge, key.from_lane}, true);
    const std::vector<core::Point3>& after = stretch(LaneSlot{key.to_edge, key.to_lane}, false);
    if (before.empty() && after.empty()) continue;
    std::vector<core::Point3> points = before;
    exports::append_line(points, sources.via_shape->points);
    exports::append_line(points, after);
    std::vector<core::Point3> kept;
    kept.reserve(points.size());
    for (const core::Point3& p : points) {
      if (kept.empty() || core::distance(kept.back(), p) >= kShapeOnePoint) kept.push_back(p);
    }
    // A lane that folds back where netconvert cuts it (a file's lane turning about near its
    // end) is no line to run a shape along: the shape stays as it was.
    if (sharpest(kept) > std::max(sharpest(sources.via_shape->points), kShapeTurnsBack)) continue;
    KORVANE_TRY_ASSIGN(core::Polyline3 shape, connection_shape(network, key, kept));
    if (const auto wait = network.wait_positions.find(key);
        wait != network.wait_positions.end() && before.size() >= 2) {
      wait->second += length_3d(core::Polyline3{before});
    }
    sources.via_shape = std::move(shape);
  }
  return pin_connection_ends(network);
}

}  // namespace korvane::sumo
