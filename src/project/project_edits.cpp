/*
 * Enters a road in the environment lists only after the description has accepted it, so those
 * lists gain no entry for a refused road.
 */
#include "project/project_edits.hpp"

#include <utility>

#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::core {

EditResult<RoadId> add_road(Project& project, RoadRequest request) {
  MapDescription* description = description_of(project);
  KORVANE_ASSERT(description != nullptr, "roads are added to a project made here");
  RoadSpec& road = request.road;
  const bool unnamed = !road.name.has_value();
  // The number is lent to the road as a name, so that the checks and the identifier have one: with
  // the counter at 7 the name is "7".
  if (unnamed) road.name = support::format("{}", description->next_road_number);
  if (auto placed = check_section_stations(road, RoadId::named(*road.name)); !placed) {
    return support::fail(std::move(placed).error());
  }
  auto added = description->add_road(std::move(road));
  // With the counter at 7, a duplicate refusal moves it to 8, so the next unnamed road does not
  // meet the same clash.
  if (unnamed && (added || added.error().kind != MapEditError::Kind::RoadHasNoLanes)) {
    ++description->next_road_number;
  }
  if (!added) return support::fail(std::move(added).error());
  const RoadId id = added.value();
  // Takes the lent name back; this relies on the new road being the last in the list.
  if (unnamed) description->roads.back().spec.name.reset();
  environment::EnvironmentSpec& lists = project.environment;
  if (request.site) lists.site_roads.push_back({id, std::move(*request.site)});
  if (request.corridor) lists.corridor_roads.push_back({id, std::move(*request.corridor)});
  if (request.auto_structures) lists.auto_structure_roads.push_back(id);
  return id;
}

}  // namespace korvane::core
