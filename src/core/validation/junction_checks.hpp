// Validation of the roads junctions list and the roads their connections use.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// Every incoming and connecting road a junction lists is on the map, and every connecting road
// on the map belongs to that junction.
void check_junction_roads(const Map& map, std::vector<ValidationIssue>& issues);

// The roads of both lanes of a connection inside a junction are among the junction's roads.
// Missing lanes and junctions are the connection checks' to report.
void check_connection_roads(const Map& map, std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
