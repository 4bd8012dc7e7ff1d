// Height samples along every road's reference line, for the ground laid round the roads.
#pragma once

#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/map.hpp"

namespace korvane::core {

// `points` with the samples of every road's reference line appended, roads in the map's
// order. A Bezier or polyline line gives the points of its sampling at the map's step; any
// other line of length L gives the points at stations k·L/n, k = 0 … n, n = max(⌈L/2⌉, 1),
// so at most 2 m apart with both ends. A line that cannot be sampled, a length that is not
// finite or a line that would give more than kMaxCurvePoints points adds nothing; a station
// that cannot be evaluated is skipped.
std::vector<Point3> ground_profile_points(const Map& map, std::vector<Point3> points);

}  // namespace korvane::core
