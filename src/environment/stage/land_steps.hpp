// The land steps of the environment stage: the land surface with the foundations under the
// buildings, then the land covers and sites.
#pragma once

#include "core/map/map.hpp"
#include "environment/environment_desc.hpp"
#include "environment/environment_error.hpp"
#include "environment/stage/stage_build.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// When the map states its land: the TIN surface of the land built from `build.site` (its
// summary into `build.outcome.land`), the base heights of bridge supports and the
// foundations under the buildings. Not built yet: no land is added.
support::Result<void, EnvironmentError> build_stage_land(core::Map& map,
                                                         const EnvironmentSpec& spec,
                                                         StageBuild& build);

// A land cover for every site part (add_land_cover), the sites gathered from the parts, the
// site roads, the site junctions and the corridors, the motorway land covers, and a Site
// record for each site; counted into the outcome. Not built yet: nothing is added.
support::Result<void, EnvironmentError> build_stage_sites(core::Map& map,
                                                          const EnvironmentSpec& spec,
                                                          StageBuild& build);

}  // namespace korvane::environment
