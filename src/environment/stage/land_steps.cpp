#include "environment/stage/land_steps.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> build_stage_land(core::Map& /*map*/,
                                                         const EnvironmentSpec& /*spec*/,
                                                         StageBuild& /*build*/) {
  return {};
}

support::Result<void, EnvironmentError> build_stage_sites(core::Map& /*map*/,
                                                          const EnvironmentSpec& /*spec*/,
                                                          StageBuild& /*build*/) {
  return {};
}

}  // namespace korvane::environment
