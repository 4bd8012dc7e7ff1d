#include "environment/stage/build_sites_and_land.hpp"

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

support::Result<EnvironmentOutcome, EnvironmentError> build_sites_and_land(
    core::Map& map, const EnvironmentSpec& spec, support::Cancellation* cancellation) {
  const auto go_on = [&]() -> support::Result<void, EnvironmentError> {
    if (cancellation && cancellation->stop_requested_now()) {
      return support::fail(EnvironmentError::stopped());
    }
    return {};
  };
  StageBuild build;
  KORVANE_TRY_ASSIGN(build.ground, stage_ground_settings(spec));
  KORVANE_TRY_ASSIGN(build.parts, build_site_parts(spec, build.ground.spacing));
  KORVANE_TRY(check_hills_and_corridors(spec));
  build.site = merged_site_output(build.parts, spec.hills);
  KORVANE_TRY(go_on());
  KORVANE_TRY(work_corridor_roads(map, spec, build));
  KORVANE_TRY(go_on());
  KORVANE_TRY(run_motorway_steps(map, spec, build));
  KORVANE_TRY(go_on());
  KORVANE_TRY(build_stage_buildings(map, spec, build));
  KORVANE_TRY(go_on());
  KORVANE_TRY(build_stage_land(map, spec, build));
  KORVANE_TRY(go_on());
  KORVANE_TRY(build_stage_sites(map, spec, build));
  KORVANE_TRY(go_on());
  rebuild_grade_separations(map, build);
  return std::move(build.outcome);
}

}  // namespace korvane::environment
