// The driving lanes of one direction in a crossroad's cross-section.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/description/road_desc.hpp"

namespace korvane::environment {

// Positions, in list order, of the driving lanes that run in `direction`.
std::vector<std::size_t> driving_lane_indices(std::span<const core::LaneSpec> lanes,
                                              core::Direction direction);

}  // namespace korvane::environment
