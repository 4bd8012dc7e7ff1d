// The motorway earthworks' cuttings and embankments as land covers of their sites.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/terrain/land_groups.hpp"
#include "environment/motorway/earthwork_cover_site.hpp"
#include "environment/motorway/motorway_land_cover.hpp"
#include "environment/records/environment_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Adds each cover in order as "landcover/land/{kind}/{n}", n counting the covers of that kind
// met so far from 0 (a cover left out still uses up its number), draped on `land` when there
// is one. Its site is the one `sites` gives its road; the cover names it, and joins its
// list, only when `groups` holds that site, since no other site will be on the map. A cover
// whose outline is no polygon is left out; a taken identifier is the Land error, a site name
// with nothing to make an identifier of the Message error. Returns how many were added.
support::Result<std::uint64_t, EnvironmentError> add_motorway_covers(
    core::Map& map, std::span<const MotorwayLandCover> covers, const EarthworkCoverSites& sites,
    const std::optional<core::TinSurfaceId>& land, core::LandGroups& groups);

}  // namespace korvane::environment
