// Validation of the lane connections: their lanes, their direction and how their ends meet.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// Per connection: both lanes and the junction are on the map; unless both lanes are sidewalks,
// it leaves its first lane and enters its second the way their traffic runs; the centre lines
// meet within `tolerance`; and the boundaries meet within `tolerance` beyond what the change of
// width explains.
void check_lane_connections(const Map& map, double tolerance,
                            std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
