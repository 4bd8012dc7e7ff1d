// Validation of the lists that tie lanes to roads, objects and rules.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// Every lane a road lists: listed once across the whole map, on the map, and naming that road;
// then the road's junction, when it names one.
void check_lanes_listed_by_roads(const Map& map, std::vector<ValidationIssue>& issues);

// Every lane's road: on the map, and listing the lane.
void check_roads_named_by_lanes(const Map& map, std::vector<ValidationIssue>& issues);

// Every lane an object serves is on the map.
void check_lanes_named_by_objects(const Map& map, std::vector<ValidationIssue>& issues);

// Every lane a rule names is on the map.
void check_lanes_named_by_rules(const Map& map, std::vector<ValidationIssue>& issues);

// Every light and stop line a rule names is on the map, and is a traffic light or a stop line
// as the rule names it: a rule is recorded as the caller gave it, and an export that draws the
// rule needs the objects it names ("rule traffic_light refers to missing feature signal/x",
// "rule traffic_light: object/stopline/main_0/end is a stop line, not a traffic light").
void check_objects_named_by_rules(const Map& map, std::vector<ValidationIssue>& issues);

// Whether the road's lane list holds the lane; looks at the lane's own index first.
bool road_lists_lane(const Road& road, const Lane& lane);

}  // namespace korvane::core
