// Validation of the links between road ends.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// Per road, its predecessor then its successor: the junction or road it names is on the map,
// a linked road links back, and, outside junctions, the two ends lie within `tolerance`.
void check_road_links(const Map& map, double tolerance, std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
