#include "sumo/crossed_edge_ends.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "sumo/polyline_measures.hpp"
#include "support/try.hpp"

namespace korvane::sumo {

namespace {

constexpr double kShortestLeft = 2.0;  // metres of plan an edge keeps
constexpr double kSamePoint = 0.001;   // points closer than this are one

using Points = std::vector<core::Point3>;

// A line square to a shape: points with a positive reach lie beyond it, toward the end cut.
struct CutLine {
  core::Point3 at;
  double dx = 0;  // unit plan direction toward the end cut
  double dy = 0;

  double reach(const core::Point3& q) const { return (q.x - at.x) * dx + (q.y - at.y) * dy; }
};

// The line square to the shape `back` plan metres before its last point; none when the shape
// is not that long.
std::optional<CutLine> line_before_end(const Points& points, double back) {
  double left = back;
  for (std::size_t i = points.size(); i-- > 1;) {
    const core::Point3& a = points[i - 1];
    const core::Point3& b = points[i];
    const double step = core::plan_distance(a, b);
    if (!(step > 0)) continue;
    if (step >= left) {
      CutLine line;
      line.at = b + (a - b) * (left / step);
      line.dx = (b.x - a.x) / step;
      line.dy = (b.y - a.y) / step;
      return line;
    }
    left -= step;
  }
  return std::nullopt;
}

// A shape cut in two where it last crosses the line: what it keeps (up to the crossing point)
// and the stretch cut off (from the crossing point to its end).
struct Split {
  Points kept;
  Points cut;
};

std::optional<Split> split_at(const Points& points, const CutLine& line) {
  for (std::size_t i = points.size(); i-- > 1;) {
    const double before = line.reach(points[i - 1]);
    const double after = line.reach(points[i]);
    if (!(before <= 0 && after > 0)) continue;
    const core::Point3 x = points[i - 1] + (points[i] - points[i - 1]) * (before / (before - after));
    Split split;
    split.kept.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(i));
    if (core::distance(split.kept.back(), x) >= kSamePoint) split.kept.push_back(x);
    split.cut.push_back(x);
    for (std::size_t j = i; j < points.size(); ++j) {
      if (core::distance(split.cut.back(), points[j]) >= kSamePoint) split.cut.push_back(points[j]);
    }
    if (split.kept.size() < 2 || split.cut.size() < 2) return std::nullopt;
    return split;
  }
  return std::nullopt;
}

// One edge's end at the crossing's node, cut: the new shapes and each lane's cut-off stretch,
// in driving order.
struct EdgeCut {
  std::uint64_t edge = 0;
  bool at_end = true;  // the edge's end, else its start
  Points shape;
  std::vector<Split> lanes;
};

Points reversed(const Points& points) { return Points(points.rbegin(), points.rend()); }

// The cut `width` metres back from the edge's end (or start); none when the edge would keep
// less than kShortestLeft or a shape does not cross the cut.
std::optional<EdgeCut> plan_cut(const SumoEdge& edge, std::uint64_t index, bool at_end,
                                double width) {
  if (plan_length(edge.shape) < width + kShortestLeft) return std::nullopt;
  // At the start the shapes are cut as if reversed, so the end cut is always the last points.
  const auto toward_cut = [at_end](const Points& points) {
    return at_end ? points : reversed(points);
  };
  const Points shape = toward_cut(edge.shape.points);
  const std::optional<CutLine> line = line_before_end(shape, width);
  if (!line) return std::nullopt;
  std::optional<Split> edge_split = split_at(shape, *line);
  if (!edge_split) return std::nullopt;
  EdgeCut cut;
  cut.edge = index;
  cut.at_end = at_end;
  cut.shape = at_end ? std::move(edge_split->kept) : reversed(edge_split->kept);
  for (const SumoLane& lane : edge.lanes) {
    std::optional<Split> split = split_at(toward_cut(lane.shape.points), *line);
    if (!split) return std::nullopt;
    if (!at_end) split = Split{reversed(split->kept), reversed(split->cut)};
    cut.lanes.push_back(std::move(*split));
  }
  return cut;
}

// Appends the points, each one within kSamePoint of the last one kept left out.
void append_points(Points& points, const Points& more) {
  for (const core::Point3& p : more) {
    if (!points.empty() && core::distance(points.back(), p) < kSamePoint) continue;
    points.push_back(p);
  }
}

}  // namespace

support::Result<void, SumoError> shorten_crossed_edges(SumoNetwork& network) {
  std::set<std::pair<std::uint64_t, bool>> cut_sides;
  for (const auto& [key, crossing] : network.crossings) {
    if (crossing.crosswalks.empty() || !std::isfinite(crossing.width) || !(crossing.width > 0)) {
      continue;
    }
    std::vector<EdgeCut> cuts;
    for (const std::uint64_t e : key.edges) {
      const SumoEdge& edge = network.edges[e];
      const bool at_end = edge.to == key.node;
      if (at_end == (edge.from == key.node) || cut_sides.contains({e, at_end})) break;
      std::optional<EdgeCut> cut = plan_cut(edge, e, at_end, crossing.width);
      if (!cut) break;
      cuts.push_back(std::move(*cut));
    }
    if (cuts.size() != key.edges.size()) continue;
    for (EdgeCut& cut : cuts) {
      SumoEdge& edge = network.edges[cut.edge];
      edge.shape.points = std::move(cut.shape);
      auto& stretches = cut.at_end ? network.cut_lane_ends : network.cut_lane_starts;
      for (std::uint64_t l = 0; l < edge.lanes.size(); ++l) {
        edge.lanes[l].shape.points = std::move(cut.lanes[l].kept);
        stretches.insert_or_assign(LaneSlot{cut.edge, l},
                                   core::Polyline3{std::move(cut.lanes[l].cut)});
      }
      cut_sides.insert({cut.edge, cut.at_end});
    }
  }
  if (cut_sides.empty()) return {};

  for (auto& [key, sources] : network.connections) {
    const auto before = network.cut_lane_ends.find(LaneSlot{key.from_edge, key.from_lane});
    const auto after = network.cut_lane_starts.find(LaneSlot{key.to_edge, key.to_lane});
    const bool lengthened_before = before != network.cut_lane_ends.end();
    const bool lengthened_after = after != network.cut_lane_starts.end();
    if (!lengthened_before && !lengthened_after) continue;
    Points points;
    if (lengthened_before) append_points(points, before->second.points);
    if (sources.via_shape) append_points(points, sources.via_shape->points);
    if (lengthened_after) append_points(points, after->second.points);
    KORVANE_TRY_ASSIGN(core::Polyline3 shape, connection_shape(network, key, points));
    sources.via_shape = std::move(shape);
  }
  return {};
}

core::Polyline3 with_cut_stretches(const SumoNetwork& network, LaneSlot slot,
                                   const core::Polyline3& shape) {
  const auto start = network.cut_lane_starts.find(slot);
  const auto end = network.cut_lane_ends.find(slot);
  if (start == network.cut_lane_starts.end() && end == network.cut_lane_ends.end()) return shape;
  core::Polyline3 whole;
  if (start != network.cut_lane_starts.end()) append_points(whole.points, start->second.points);
  append_points(whole.points, shape.points);
  if (end != network.cut_lane_ends.end()) append_points(whole.points, end->second.points);
  return whole;
}

}  // namespace korvane::sumo
