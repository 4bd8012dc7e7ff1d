#include "sumo/outline_reach.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "sumo/connection_ends.hpp"
#include "sumo/node_mouths.hpp"
#include "sumo/polyline_measures.hpp"

namespace korvane::sumo {

namespace {

// How far to either side of the centre line the lines a lane's reach is drawn by lie, as a
// share of its width: short of its edges, so that two lanes side by side never touch.
constexpr double kSide = 0.45;

// The line put `offset` metres to its left (to its right where negative) in plan, each point
// along the mean of its two steps' directions; points nearer the one before than
// kShapeOnePoint (a file's lane may repeat its points) are one.
core::Polyline3 beside(const std::vector<core::Point3>& line, double offset) {
  std::vector<core::Point3> points;
  points.reserve(line.size());
  for (const core::Point3& p : line) {
    if (points.empty() || core::plan_distance(points.back(), p) >= kShapeOnePoint) {
      points.push_back(p);
    }
  }
  core::Polyline3 out;
  out.points.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const core::Point3& back = points[i == 0 ? 0 : i - 1];
    const core::Point3& ahead = points[std::min(i + 1, points.size() - 1)];
    out.points.push_back(points[i] + left_of(plan_unit(ahead - back)) * offset);
  }
  return out;
}

}  // namespace

std::vector<std::vector<core::PlanPoint>> outline_reach(const SumoNetwork& network,
                                                        LaneSlot slot, std::string_view node,
                                                        bool at_end) {
  const auto found = network.nodes.find(node);
  if (found == network.nodes.end()) return {};
  const std::vector<core::Point3>& ring = found->second.shape.points;
  const SumoLane& lane = network.edges[slot.edge].lanes[slot.lane];
  if (ring.size() < 3) return {};
  // How far the outline reaches, as a share of the lane's length: the farthest of its centre
  // line's reach and its edges'.
  double reach = 0;
  for (const double side : {0.0, -0.5, 0.5}) {
    const core::Polyline3 line = beside(lane.shape.points, side * lane.width);
    const std::optional<double> cut = outline_cut(line, ring, at_end);
    const double length = plan_length(line);
    if (cut && length > 0) reach = std::max(reach, std::min(*cut / length, 1.0));
  }
  std::vector<std::vector<core::PlanPoint>> out;
  if (!(reach > 0)) return out;
  for (const double side : {0.0, -kSide, kSide}) {
    const core::Polyline3 line = beside(lane.shape.points, side * lane.width);
    const StationTable table = station_table(line);  // holds on to the line
    const double length = table.length();
    const auto stretch = at_end ? polyline_between(table, length * (1 - reach), length)
                                : polyline_between(table, 0, length * reach);
    if (!stretch || stretch->points.size() < 2) continue;  // a line of no length
    std::vector<core::PlanPoint>& points = out.emplace_back();
    points.reserve(stretch->points.size());
    for (const core::Point3& p : stretch->points) points.push_back(plan(p));
  }
  return out;
}

}  // namespace korvane::sumo
