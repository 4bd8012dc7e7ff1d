#include "environment/stage/buildings_step.hpp"

namespace korvane::environment {

support::Result<void, EnvironmentError> build_stage_buildings(core::Map& /*map*/,
                                                              const EnvironmentSpec& /*spec*/,
                                                              StageBuild& /*build*/) {
  return {};
}

}  // namespace korvane::environment
