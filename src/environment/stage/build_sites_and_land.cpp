/*
 * Runs the environment build as a fixed chain of steps that share one StageBuild. The first step
 * works out ground settings, parts and merged site output; the later ones read and extend that
 * state while working on the map. Between steps a stop request is looked for, and the first error
 * or stop ends the chain without undoing earlier steps here.
 */
#include "environment/stage/build_sites_and_land.hpp"

#include <new>
#include <utility>

#include "environment/sites/site_parts.hpp"
#include "environment/stage/buildings_step.hpp"
#include "environment/stage/ground_step.hpp"
#include "environment/stage/hill_corridor_checks.hpp"
#include "environment/stage/land_steps.hpp"
#include "environment/stage/motorway_steps.hpp"
#include "environment/stage/site_output_step.hpp"
#include "environment/stage/stage_build.hpp"
#include "support/try.hpp"

namespace korvane::environment {

namespace {

// Runs one step; an allocation that fails in it is the step's out-of-memory error, unless the
// step named what it was doing itself.
template <class Step>
support::Result<void, EnvironmentError> run_step(const char* name, Step&& step) {
  try {
    return step();
  } catch (const std::bad_alloc&) {
    return support::fail(EnvironmentError::out_of_memory(name));
  }
}

}  // namespace

support::Result<EnvironmentOutcome, EnvironmentError> build_sites_and_land(
    core::Map& map, const EnvironmentSpec& spec, support::Cancellation* cancellation) {
  const auto go_on = [&]() -> support::Result<void, EnvironmentError> {
    // A null cancellation means the build cannot be stopped from here.
    if (cancellation && cancellation->stop_requested_now()) {
      return support::fail(EnvironmentError::stopped());
    }
    return {};
  };
  StageBuild build;
  build.cancellation = cancellation;
  KORVANE_TRY(run_step("sites", [&]() -> support::Result<void, EnvironmentError> {
    KORVANE_TRY_ASSIGN(build.ground, stage_ground_settings(spec));
    // Needs the ground settings from the line before, as the parts are laid out at that spacing.
    KORVANE_TRY_ASSIGN(build.parts, build_site_parts(spec, build.ground.spacing));
    KORVANE_TRY(check_hills_and_corridors(spec));
    build.site = merged_site_output(build.parts, spec.hills);
    return {};
  }));
  KORVANE_TRY(go_on());
  KORVANE_TRY(run_step("corridors", [&] { return work_corridor_roads(map, spec, build); }));
  KORVANE_TRY(go_on());
  KORVANE_TRY(run_step("corridors", [&] { return run_motorway_steps(map, spec, build); }));
  KORVANE_TRY(go_on());
  KORVANE_TRY(run_step("buildings", [&] { return build_stage_buildings(map, spec, build); }));
  KORVANE_TRY(go_on());
  KORVANE_TRY(run_step("land", [&] { return build_stage_land(map, spec, build); }));
  KORVANE_TRY(go_on());
  KORVANE_TRY(run_step("sites", [&] { return build_stage_sites(map, spec, build); }));
  KORVANE_TRY(go_on());
  KORVANE_TRY(run_step("corridors", [&]() -> support::Result<void, EnvironmentError> {
    // Returns nothing to check, so the lambda reports success itself; only running out of memory
    // becomes an error here.
    rebuild_grade_separations(map, build);
    return {};
  }));
  // The move is spelled out because a member of a local object is not moved implicitly on return.
  return std::move(build.outcome);
}

}  // namespace korvane::environment
