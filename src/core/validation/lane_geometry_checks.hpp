// Validation of every lane's place in its cross section and of its boundary and centre lines.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// Per lane: its edges are neighbours; at its start and end the boundaries lie its width apart
// across the road frame (within `width_tolerance`); each of its three lines samples into a
// polyline of some length.
void check_lane_geometry(const Map& map, double width_tolerance,
                         std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
