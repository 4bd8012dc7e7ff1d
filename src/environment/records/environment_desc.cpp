/*
 * Decides from the optional settings and the lists whether a build has work for the environment
 * stage.
 */
#include "environment/records/environment_desc.hpp"

namespace korvane::environment {

// A list missing from this test would not start the stage by itself; the two seeds do not count.
bool has_entries(const EnvironmentSpec& spec) {
  return !spec.pits.empty() || !spec.heaps.empty() || !spec.pads.empty() ||
         !spec.site_roads.empty() || !spec.hills.empty() || !spec.rivers.empty() ||
         !spec.corridors.empty() || !spec.corridor_roads.empty() ||
         !spec.plan_crossroads.empty() || !spec.auto_structure_roads.empty() ||
         !spec.plan_ground_points.empty();
}

bool stage_needed(const EnvironmentSpec& spec) {
  return spec.ground.has_value() || spec.building_rules.has_value() || has_entries(spec);
}

}  // namespace korvane::environment
