/*
 * Turns the pieces of one road's outline into inputs for the land: an area for each usable piece,
 * and named open lines along its edges or kerbs. road_constraints and kerb_lines take each line
 * through the same steps: its densified size is added to the caller's running total, the call
 * fails if that total passes the limit, and only then are the points built. The total outlives a
 * call, so the limit holds for the whole land only if one variable is passed for every road.
 */
#include "environment/land/road_edge_lines.hpp"

#include <cmath>
#include <cstdint>
#include <tuple>

#include "core/geometry/count.hpp"
#include "environment/land/land_node_limit.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::environment {

namespace {

constexpr std::string_view kRoadPrefix = "road/";

// The result stays a double, so a very long gap or a tiny cell cannot overflow an integer here. A
// gap of 10 at a cell of 4 is 2.5 cells and gives 3 parts.
double parts(const core::Point3& a, const core::Point3& b, double cell) {
  return point_count(core::plan_distance(a, b) / cell);
}

}  // namespace

// Uses the same parts as densify_edge, so the size known beforehand matches what is built. Three
// points with gaps of 10 and 3 at a cell of 4 give 3 parts and 1 part, hence 3 + 2 = 5 points.
double densified_size(std::span<const core::Point3> edge, double cell) {
  double total = static_cast<double>(edge.size());
  for (std::size_t k = 1; k < edge.size(); ++k) {
    const double n = parts(edge[k - 1], edge[k], cell);
    // Two points at the same place give 0 parts; without the test they would take one off the
    // total.
    if (n >= 2) total += n - 1;
  }
  return total;
}

std::vector<core::Point3> densify_edge(std::span<const core::Point3> edge, double cell) {
  std::vector<core::Point3> out;
  if (edge.empty()) return out;
  // The cap keeps the cast within range and the reservation bounded even when the caller has not
  // checked the size first.
  out.reserve(static_cast<std::size_t>(std::fmin(densified_size(edge, cell), kMaxLandNodes)));
  for (std::size_t k = 1; k < edge.size(); ++k) {
    const core::Point3& a = edge[k - 1];
    const core::Point3& b = edge[k];
    // Each pass adds a segment's start and inner points but not its end, so joints are not
    // doubled; the last point is added after the loop.
    out.push_back(a);
    const std::uint64_t n = core::to_count(parts(a, b, cell));
    // The number of parts comes from the plan distance, but the points are interpolated in 3-D, so
    // heights run evenly between a and b.
    for (std::uint64_t i = 1; n >= 2 && i < n; ++i) {
      out.push_back(a + (static_cast<double>(i) / static_cast<double>(n)) * (b - a));
    }
  }
  out.push_back(edge.back());
  return out;
}

std::string road_edge_name(const core::RoadId& road, std::string_view side,
                           std::optional<std::size_t> piece) {
  std::string_view text = road.text();
  // Stripping the prefix keeps it from appearing twice: "road/7" with side "left" and piece 1
  // becomes "road/7/left/1".
  if (text.starts_with(kRoadPrefix)) text.remove_prefix(kRoadPrefix.size());
  if (piece) return support::format("road/{}/{}/{}", text, side, *piece);
  return support::format("road/{}/{}", text, side);
}

namespace {

support::Result<void, LandError> count_edge(std::span<const core::Point3> edge, double cell,
                                            double& edge_points) {
  edge_points += densified_size(edge, cell);
  if (edge_points > kMaxLandNodes) return support::fail(too_many_land_nodes(edge_points));
  return {};
}

}  // namespace

support::Result<RoadConstraints, LandError> road_constraints(const core::RoadId& road,
                                                             bool in_junction,
                                                             const std::vector<RoadEdges>& pieces,
                                                             double cell, double& edge_points) {
  RoadConstraints out;
  // k also counts the pieces skipped below, so numbers may have gaps: with three pieces and the
  // middle one too short, the lines are numbered 0 and 2.
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const RoadEdges& piece = pieces[k];
    if (piece.left.size() < 2 || piece.right.size() < 2) continue;
    out.areas.push_back(road_area(piece));
    // The area is already stored, so a junction road still keeps the land off its pavement but
    // adds no lines and nothing to edge_points.
    if (in_junction) continue;
    const std::optional<std::size_t> number =
        pieces.size() >= 2 ? std::optional<std::size_t>(k) : std::nullopt;
    for (const auto& [side, edge] : {std::pair<std::string_view, const std::vector<core::Point3>*>{
                                         "left", &piece.left},
                                     {"right", &piece.right}}) {
      KORVANE_TRY(count_edge(*edge, cell, edge_points));
      out.edges.push_back(
          {"road_edge", road_edge_name(road, side, number), densify_edge(*edge, cell), false});
    }
  }
  return out;
}

support::Result<std::vector<BreaklineSpec>, LandError> kerb_lines(
    const core::RoadId& road, const std::vector<RoadEdges>& carriageway, KerbSides sides,
    double cell, double& edge_points) {
  std::vector<BreaklineSpec> out;
  for (std::size_t k = 0; k < carriageway.size(); ++k) {
    const RoadEdges& piece = carriageway[k];
    if (piece.left.size() < 2 || piece.right.size() < 2) continue;
    const std::optional<std::size_t> number =
        carriageway.size() >= 2 ? std::optional<std::size_t>(k) : std::nullopt;
    for (const auto& [side, edge, wanted] :
         {std::tuple<std::string_view, const std::vector<core::Point3>*, bool>{
              "left_kerb", &piece.left, sides.left},
          {"right_kerb", &piece.right, sides.right}}) {
      // Tested before counting, so a side that gets no kerb uses up none of the limit.
      if (!wanted) continue;
      KORVANE_TRY(count_edge(*edge, cell, edge_points));
      out.push_back({"kerb", road_edge_name(road, side, number), densify_edge(*edge, cell), false});
    }
  }
  return out;
}

}  // namespace korvane::environment
