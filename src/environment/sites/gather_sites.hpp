// Gathering the sites of a build before they go on the map: the site parts' land covers, the
// roads given a site, the roads junctions lend to sites, and the corridors' roads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/terrain/land_groups.hpp"
#include "environment/records/environment_desc.hpp"
#include "environment/records/environment_error.hpp"
#include "environment/sites/site_parts.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// "site/" and the normalised name; "a site named {} has nothing to name it after" when the
// name normalises to nothing.
support::Result<core::SiteId, EnvironmentError> site_key(std::string_view name);

// A land cover "landcover/land/{part id}" per part, in part order, draped on `land` when
// there is one and belonging to the part's site when it has one; a part with a site founds
// or joins that site ("works", or "open_pit_mine" once a pit joins it). Returns how many
// land covers were added. A taken identifier is the Land error; any other refusal names the
// part first: "{word}/{id}: {the land error}", "pad/yard: land: ...".
support::Result<std::uint64_t, EnvironmentError> drape_part_covers(
    core::Map& map, std::span<const SitePart> parts, const std::optional<core::TinSurfaceId>& land,
    core::LandGroups& sites);

// Grows the sites by their roads, in this order: every site road (founding its site as
// "works" when missing; "{} is no road on the map" when the map lacks it); the connecting
// roads of each junction whose incoming roads all belong to one site that exists; for each
// corridor, which founds its site or turns it into "motorway", the corridor roads being
// worked that name the corridor byte for byte, in their order.
support::Result<void, EnvironmentError> gather_site_roads(
    const core::Map& map, const EnvironmentSpec& spec,
    std::span<const CorridorRoad> corridor_roads, core::LandGroups& sites);

}  // namespace korvane::environment
