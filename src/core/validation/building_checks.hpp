// Validation of buildings and building parts: their lists of each other and the parts' shapes.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// A building has parts, each on the map and naming it back, and faces a road on the map.
void check_buildings(const Map& map, std::vector<ValidationIssue>& issues);

// A part's building lists it; its walls, roof and storeys make a shape.
void check_building_parts(const Map& map, std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
