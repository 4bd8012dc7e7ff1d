/*
 * Completes a corridor from the project's map and later writes the corridor's plan into the
 * project. Both operations work on the description, so a project that holds a read map breaks
 * their asserted precondition. In add_plan whatever can be refused comes before the first
 * assignment to the project.
 */
#include "project/corridor_edits.hpp"

#include <utility>

#include "core/ids/names.hpp"
#include "corridors/planner/apply_corridor_plan.hpp"
#include "corridors/planner/town_features.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/quoted.hpp"
#include "support/try.hpp"

namespace korvane::core {

environment::CorridorSpec corridor_on_map(const Project& project,
                                          environment::CorridorSpec corridor) {
  const MapDescription* description = description_of(project);
  KORVANE_ASSERT(description != nullptr, "corridors are described on a project made here");
  corridor.handedness = description->metadata.handedness;
  // A corridor that is not urban gets empty features, replacing whatever the caller left in the
  // field.
  corridor.town = corridor.urban
                      ? environment::find_town_stretches(*description, project.environment)
                      : environment::TownFeatures{};
  return corridor;
}

support::Result<void, environment::CorridorError> check_corridor_name_free(
    const Project& project, const environment::CorridorSpec& corridor) {
  const std::string name = normalise_name(corridor.name);
  for (const environment::CorridorSpec& taken : project.environment.corridors) {
    // Both names are normalised, so two spellings that normalise alike count as the same name.
    if (normalise_name(taken.name) == name) {
      return support::fail(environment::CorridorError::message_text(
          support::format("a corridor named {} is on the map already",
                          support::quoted_literal(corridor.name))));
    }
  }
  return {};
}

support::Result<std::vector<RoadId>, environment::CorridorError> add_plan(
    Project& project, const environment::CorridorSpec& corridor,
    const environment::CorridorPlanData& plan) {
  const MapDescription* description = description_of(project);
  KORVANE_ASSERT(description != nullptr, "plans are put on a project made here");
  KORVANE_TRY(check_corridor_name_free(project, corridor));
  // The plan is applied to copies because it may be refused after changing some of them; the
  // project then still holds its old state.
  MapDescription changed = *description;
  environment::EnvironmentSpec lists = project.environment;
  KORVANE_TRY_ASSIGN(std::vector<RoadId> roads,
                     environment::apply_corridor_plan(plan, changed, lists));
  // Entering the corridor here is what lets the next check_corridor_name_free find its name taken.
  lists.corridors.push_back(corridor);
  project.network = std::move(changed);
  project.environment = std::move(lists);
  return roads;
}

}  // namespace korvane::core
