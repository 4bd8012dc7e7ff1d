// The most nodes the land may be built with; a land that would need more is refused before
// anything is allocated for it.
#pragma once

#include <cstdint>

#include "environment/records/land_error.hpp"

namespace korvane::environment {

inline constexpr double kMaxLandNodes = 16'777'216;

// "the land would need {} nodes, more than the limit of 16777216; use a larger cell or a
// smaller margin"
LandError too_many_land_nodes(double nodes);

// A count of points from a quotient: ⌈v⌉ for a non-negative v, 0 for a negative one or one that
// is not a number, at most 2^64 (held as a float so that sums and products cannot wrap).
double point_count(double v);

}  // namespace korvane::environment
