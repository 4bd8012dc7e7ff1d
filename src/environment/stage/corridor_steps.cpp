/*
 * Passes the described corridor roads on unchanged and counts the structures on the map, adding
 * none. Grade separations are rebuilt only when `build.motorway` is set, which nothing here does.
 */
#include "environment/stage/corridor_steps.hpp"

#include "core/structure/grade_separations.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> work_corridor_roads(const core::Map& /*map*/,
                                                            const EnvironmentSpec& spec,
                                                            StageBuild& build) {
  build.corridor_roads = spec.corridor_roads;
  return {};
}

void run_motorway_steps(core::Map& map, const EnvironmentSpec& /*spec*/, StageBuild& build) {
  // A total for the whole map, structures that stood before the stage included.
  build.outcome.structure_count = map.structures.size();
}

void rebuild_grade_separations(core::Map& map, const StageBuild& build) {
  if (build.motorway) core::build_grade_separations(map);
}

}  // namespace korvane::environment
