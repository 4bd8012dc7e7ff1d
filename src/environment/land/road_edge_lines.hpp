// The land's constraints from one road's outline: the pavement areas of its pieces and, for a
// road outside junctions, its edges as breaklines densified to the land's cell.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "environment/land/road_area.hpp"
#include "environment/land/road_edges.hpp"
#include "environment/records/land_error.hpp"
#include "environment/triangulation/breakline.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Every point kept; between consecutive points a and b, with n = ⌈plan distance / cell⌉ (0 when
// not a number), the n − 1 points a + (k/n)(b − a), k = 1 … n − 1, added when n ≥ 2.
std::vector<core::Point3> densify_edge(std::span<const core::Point3> edge, double cell);

// How many points densify_edge gives, as a float that cannot wrap.
double densified_size(std::span<const core::Point3> edge, double cell);

// "road/{}/{}" with the road's identifier less a leading "road/" and the side word, and with
// "/{piece}" added when a piece number is given.
std::string road_edge_name(const core::RoadId& road, std::string_view side,
                           std::optional<std::size_t> piece);

struct RoadConstraints {
  std::vector<RoadArea> areas;
  std::vector<BreaklineSpec> edges;  // "road_edge" lines, left then right per piece
};

// The pieces with two or more points on both edges give an area each and, unless the road lies
// in a junction, their edges densified to `cell`, named with the piece's number (counted over
// every piece) when the outline has two or more pieces. `edge_points` counts the densified
// points of every road so far; the land is refused once it passes kMaxLandNodes, before those
// points are made.
support::Result<RoadConstraints, LandError> road_constraints(const core::RoadId& road,
                                                             bool in_junction,
                                                             const std::vector<RoadEdges>& pieces,
                                                             double cell, double& edge_points);

// The carriageway's edges of a road outside junctions on the sides whose outermost lanes carry
// no vehicles (kerb_sides): each piece's left then right kerb, densified to `cell`, as "kerb" lines named
// "road/{}/left_kerb" and "road/{}/right_kerb" (road_edge_name, numbered by piece as the
// edges are), so that the land between a road's edges follows its carriageway and not the
// tops of its sidewalks. Counted into `edge_points` as road_constraints counts.
support::Result<std::vector<BreaklineSpec>, LandError> kerb_lines(
    const core::RoadId& road, const std::vector<RoadEdges>& carriageway, KerbSides sides,
    double cell, double& edge_points);

}  // namespace korvane::environment
