// Validation of the connecting lanes the builder lays inside junctions.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// Per lane of a road inside a junction: its centre line runs forward from end to end, never
// turning back (by more than 90 degrees) from one step of at least a centimetre to the next,
// and, but for a walkway's, bends nowhere tighter than half the lane's width there (the circle
// through a point and its neighbours on those steps), or its inner edge would fold back.
void check_connecting_lanes(const Map& map, std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
