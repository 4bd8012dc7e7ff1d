/*
 * Cross-checks the identifiers by which roads, lanes, objects and rules point at one another,
 * appending an issue for each reference that does not resolve, and for a lane and road that
 * disagree. The checks share only the read-only map and the list of issues, so they may run in any
 * order, and none stops at its first finding. Roads and lanes are walked from both sides, since a
 * lane that no road lists is met only when the walk starts from the lanes.
 */
#include "core/validation/lane_reference_checks.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>
#include <variant>

#include "core/geometry/overload.hpp"
#include "core/keywords/object_words.hpp"
#include "core/map/queries.hpp"
#include "support/format.hpp"

namespace korvane::core {

using I = ValidationIssue;

namespace {

// How an issue names the rule: "rule traffic_light".
std::string rule_referrer(const Rule& rule) {
  // The visit has no catch-all, so a new kind of rule does not compile until it is given a word
  // here.
  return "rule " +
         std::string(std::visit(
             Overload{
                 [](const TrafficLightRule&) { return std::string_view("traffic_light"); },
                 [](const RightOfWayRule&) { return std::string_view("right_of_way"); },
                 [](const SpeedLimitRule&) { return std::string_view("speed_limit"); },
             },
             rule));
}

// The object a rule names as a light or a stop line (Kind): on the map, and of that kind.
template <typename Kind>
void check_named_object(const Map& map, const Rule& rule, const ObjectId& id,
                        std::vector<ValidationIssue>& issues) {
  // A missing object has no kind to compare, so one identifier gives at most one of the two
  // issues.
  const MapObject* object = map.objects.get(id);
  if (object == nullptr) {
    issues.push_back(I::MissingFeature{rule_referrer(rule), id.str()});
  } else if (!std::holds_alternative<Kind>(object->kind)) {
    // A default-made Kind supplies the words for the kind that was wanted, so Kind must be
    // default-constructible and one of the object kinds.
    issues.push_back(I::FeatureInvalid{
        rule_referrer(rule),
        support::format("{} is a {}, not a {}", id, object_kind_words(object->kind).spoken,
                        object_kind_words(ObjectKind{Kind{}}).spoken)});
  }
}

}  // namespace

bool road_lists_lane(const Road& road, const Lane& lane) {
  // The index is only a hint: the size test keeps a stale one inside the list, and a wrong one
  // falls through to the full scan instead of failing the lane.
  if (lane.index < road.lanes.size() && road.lanes[lane.index] == lane.id) return true;
  return std::find(road.lanes.begin(), road.lanes.end(), lane.id) != road.lanes.end();
}

void check_lanes_listed_by_roads(const Map& map, std::vector<ValidationIssue>& issues) {
  // Lanes on the map are marked by their arena position; only missing ones need a set.
  std::vector<bool> listed(map.lanes.size(), false);
  std::unordered_set<LaneId> listed_missing;
  for (const Road& road : map.roads) {
    for (const LaneId& id : road.lanes) {
      const auto position = map.lanes.position_of(id);
      bool again = false;
      if (position) {
        // Read before it is set, so the first listing passes and each later one is reported: a
        // lane listed three times gives two DuplicateId issues.
        again = listed[*position];
        listed[*position] = true;
      } else {
        // The insertion fails when the identifier is already in the set, which is what marks a
        // repeat.
        again = !listed_missing.insert(id).second;
      }
      if (again) issues.push_back(I::DuplicateId{id.str()});
      const Lane* lane = position ? &map.lanes[*position] : nullptr;
      if (!lane) {
        // Reported at each listing, so a missing lane listed twice gives two of these besides its
        // DuplicateId.
        issues.push_back(I::MissingLane{road.id.str(), id});
      } else if (lane->road != road.id) {
        issues.push_back(I::UnlistedLane{id, lane->road});
      }
    }
    if (road.junction && !map.junctions.contains(*road.junction)) {
      issues.push_back(I::MissingJunction{road.id.str(), *road.junction});
    }
  }
}

void check_roads_named_by_lanes(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const Lane& lane : map.lanes) {
    const Road* road = map.roads.get(lane.road);
    if (!road) {
      issues.push_back(I::MissingRoad{lane.id.str(), lane.road});
    } else if (!road_lists_lane(*road, lane)) {
      issues.push_back(I::UnlistedLane{lane.id, lane.road});
    }
  }
}

void check_lanes_named_by_objects(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const MapObject& object : map.objects) {
    for (const LaneId& lane : object.lanes) {
      if (!map.lanes.contains(lane)) issues.push_back(I::MissingLane{object.id.str(), lane});
    }
  }
}

void check_lanes_named_by_rules(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const Rule& rule : map.rules) {
    for (const LaneId& lane : rule_lanes(rule)) {
      if (!map.lanes.contains(lane)) {
        issues.push_back(I::MissingLane{rule_referrer(rule), lane});
      }
    }
  }
}

void check_objects_named_by_rules(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const Rule& rule : map.rules) {
    // Speed limit rules match neither branch, as only these two kinds are checked for objects.
    if (const auto* lights = std::get_if<TrafficLightRule>(&rule)) {
      for (const ObjectId& light : lights->lights) {
        check_named_object<TrafficLightObject>(map, rule, light, issues);
      }
      for (const ObjectId& stop_line : lights->stop_lines) {
        check_named_object<StopLineObject>(map, rule, stop_line, issues);
      }
    } else if (const auto* right_of_way = std::get_if<RightOfWayRule>(&rule)) {
      if (right_of_way->stop_line) {
        check_named_object<StopLineObject>(map, rule, *right_of_way->stop_line, issues);
      }
    }
  }
}

}  // namespace korvane::core
