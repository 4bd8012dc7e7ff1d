// Validation of the attributes of traffic lights and barriers.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// A light's housing has a positive finite height when it has one, and every lamp a place.
void check_traffic_lights(const Map& map, std::vector<ValidationIssue>& issues);

// A barrier has a positive finite height and stands on a structure of the map when it names one.
void check_barriers(const Map& map, std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
