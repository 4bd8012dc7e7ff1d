/*
 * Does the corridor work that comes before the land is built. work_corridor_roads goes first,
 * leaving the earthwork roads and height points in `build.site`, from which run_motorway_steps
 * makes its ground model. That step puts structures on the map and hands breaklines and holes back
 * to `build.site` for the land. The flag it sets decides whether rebuild_grade_separations does
 * anything later.
 */
#include "environment/stage/motorway_steps.hpp"

#include <optional>
#include <utility>
#include <vector>

#include "core/structure/grade_separations.hpp"
#include "core/structure/interchanges.hpp"
#include "environment/land/road_height_grid.hpp"
#include "environment/motorway/build_motorway_structures.hpp"
#include "environment/motorway/crossing_clearances.hpp"
#include "environment/motorway/motorway_site.hpp"
#include "environment/motorway/off_ground_footprints.hpp"
#include "environment/motorway/stage_road_lists.hpp"
#include "environment/motorway/water_outlines.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

// Moves the elements across instead of copying them; `from` keeps its size, but its elements are
// spent. The two must be different vectors.
template <class T>
void append(std::vector<T>& to, std::vector<T>&& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

support::Result<void, EnvironmentError> work_corridor_roads(const core::Map& map,
                                                            const EnvironmentSpec& spec,
                                                            StageBuild& build) {
  build.corridor_roads = working_corridor_roads(map, spec.corridor_roads);
  // Checked before `build.site` is touched, so an unknown road ends the step with the site output
  // as it was.
  if (auto missing = first_road_off_map(map, build.corridor_roads, spec.auto_structure_roads)) {
    return support::fail(
        EnvironmentError::message_text(support::format("{} is no road on the map", *missing)));
  }
  build.site.earthwork_roads = stage_earthwork_roads(map, build.corridor_roads,
                                                     spec.plan_crossroads,
                                                     spec.auto_structure_roads);
  // Added behind the points already there, which stay, unlike the earthwork roads replaced above.
  build.site.height_points.insert(build.site.height_points.end(), spec.plan_ground_points.begin(),
                                  spec.plan_ground_points.end());
  return {};
}

support::Result<void, EnvironmentError> run_motorway_steps(core::Map& map,
                                                           const EnvironmentSpec& spec,
                                                           StageBuild& build) {
  // When this is false the whole block is skipped, and the structures already on the map are still
  // counted below.
  if (motorway_steps_needed(map, spec)) {
    const std::vector<PlanRing> water = collect_water_outlines(build.parts);
    // Made before the earthworks' areas join `build.site.holes` further down, so the ground model
    // knows only the holes present so far.
    auto grid = road_height_grid(map, build.site.holes, build.site.height_points,
                                 build.site.earthwork_roads, build.ground.margin,
                                 build.ground.cell);
    // The land's own grid is the same one: its refusal reads as the land step's would.
    if (!grid.ok()) {
      return support::fail(
          EnvironmentError::land_error(LandError::message_text(grid.error().message())));
    }
    const GroundModel ground{std::move(grid).value(), build.site.swells};

    const std::vector<CorridorSetting> settings = corridor_settings(spec.corridors);
    // Takes the description's corridor roads, not the wider `build.corridor_roads`, so a
    // junction's connecting road has no entry here unless the description lists it.
    const std::vector<ProfileRoad> entries =
        earthwork_road_entries(spec.corridor_roads, spec.auto_structure_roads);
    std::vector<std::string>& notes = build.outcome.notes;
    append(notes, build_motorway_structures(map, entries, settings, ground, water));
    // Comes after the structures are built, because it is given only the map to judge by.
    append(notes, check_grade_separations(map));

    // Stays empty when no road has ground to shape; the structures and footprints are worked out
    // all the same.
    std::optional<MotorwayEarthworks> earthworks;
    if (!build.site.earthwork_roads.empty()) {
      earthworks = build_motorway_site(map, build.site.earthwork_roads, spec.auto_structure_roads,
                                       ground);
    }
    // The crossroads come first, then the auto-structure roads; a road in both lists appears
    // twice.
    std::vector<core::RoadId> clear_of_ground = spec.plan_crossroads;
    clear_of_ground.insert(clear_of_ground.end(), spec.auto_structure_roads.begin(),
                           spec.auto_structure_roads.end());
    build.off_ground_footprints = off_ground_footprints(map, clear_of_ground, ground);
    if (earthworks) {
      // Breaklines and areas go behind those already gathered, while the land covers below replace
      // the whole list.
      append(build.site.breaklines, std::move(earthworks->breaklines));
      append(build.site.holes, std::move(earthworks->areas));
      build.motorway_covers = std::move(earthworks->land_covers);
    }
    build.motorway = true;
  }
  build.outcome.structure_count = map.structures.size();
  return {};
}

void rebuild_grade_separations(core::Map& map, const StageBuild& build) {
  if (!build.motorway) return;
  core::build_grade_separations(map);
  core::collect_interchange_members(map);
}

}  // namespace korvane::environment
