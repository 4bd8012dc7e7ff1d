// The gathered sites put on the map as Site records.
#pragma once

#include <cstdint>
#include <optional>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/terrain/land_groups.hpp"
#include "environment/records/land_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// One Site per group, in the byte order of their identifiers, with the group's name, kind,
// land covers and roads, standing on `land` when there is one. An identifier the map already
// holds is AlreadyOnMap. Returns how many were added.
support::Result<std::uint64_t, LandError> add_site_records(
    core::Map& map, core::LandGroups groups, const std::optional<core::TinSurfaceId>& land);

}  // namespace korvane::environment
