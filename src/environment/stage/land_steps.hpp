// The land steps of the environment stage: the land surface with the foundations under the
// buildings, then the land covers and sites.
#pragma once

#include "core/map/map.hpp"
#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/stage/stage_build.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// When the map states its land (a site part, a hill, a corridor, an auto-structure road,
// ground settings or a structure on the map; building rules alone never): the TIN surface
// "tin/land" built from `build.site`, which it takes over (its summary into
// `build.outcome.land`), the base heights of bridge supports and the foundations under the
// buildings (counted into the outcome). The land's refusals are the Land error.
support::Result<void, EnvironmentError> build_stage_land(core::Map& map,
                                                         const EnvironmentSpec& spec,
                                                         StageBuild& build);

// A land cover for every site part (add_land_cover), the sites gathered from the parts, the
// site roads, the site junctions and the corridors, the motorway land covers, and a Site
// record for each site in the byte order of their identifiers; the land covers and the
// sites counted into the outcome. Without land the covers are draped on nothing and the
// sites stand on no surface.
support::Result<void, EnvironmentError> build_stage_sites(core::Map& map,
                                                          const EnvironmentSpec& spec,
                                                          StageBuild& build);

}  // namespace korvane::environment
