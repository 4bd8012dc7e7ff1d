// The tags of barriers and land covers, by their kind words (compared exactly).
#pragma once

#include <string_view>

#include "core/map/site.hpp"
#include "osm/osm_builder.hpp"

namespace korvane::osm {

// barrier=wall|kerb|fence|guard_rail (a parapet is a wall), else barrier=yes with the kind as
// description; height with two decimals.
OsmTags barrier_tags(std::string_view kind, double height);

// landuse, natural, man_made and their companions by the kind; a named site adds its name.
OsmTags land_cover_tags(const core::LandCover& cover, const core::Site* site);

}  // namespace korvane::osm
