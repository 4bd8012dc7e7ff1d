// Land covers on the built map: areas of the land that are something (a pit, a pad, water,
// a cutting), with their kind, site and the surface they are draped on.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "environment/records/land_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Adds the land cover "landcover/{group}/{name}" with the outline made a polygon
// (polygon_from_ring: finite points, repeats dropped, at least three left, an area, turned
// anticlockwise). The outline is checked before the identifier, so a bad outline under a
// taken identifier reports the outline; a taken identifier is AlreadyOnMap. A failed call
// leaves the map unchanged.
support::Result<core::LandCoverId, LandError> add_land_cover(
    core::Map& map, std::string_view group, std::string_view name, std::string kind,
    std::span<const core::Point3> outline, std::optional<core::SiteId> site,
    std::optional<core::TinSurfaceId> draped_on);

}  // namespace korvane::environment
