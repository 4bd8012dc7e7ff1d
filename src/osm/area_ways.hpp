// Stages 6 to 8 of the OSM document: closed ways for buildings and their parts, bridge decks
// and land covers.
#pragma once

#include <cstddef>
#include <span>

#include "core/map/building.hpp"
#include "export/export_error.hpp"
#include "osm/osm_builder.hpp"
#include "support/result.hpp"

namespace korvane::osm {

// The part whose footprint reaches lowest (values that are not numbers left out, an empty
// ring as +inf; the earlier part on a tie). `parts` must not be empty.
std::size_t base_part(std::span<const core::BuildingPart* const> parts);

// A building's outline round its base part, with the building's tags (and, for one part,
// the part's heights); with several parts, one way per part too.
support::Result<void, exports::ExportError> add_building_ways(OsmBuilder& builder);
// The outline of every bridge, man_made=bridge at the highest layer of what it carries.
support::Result<void, exports::ExportError> add_bridge_deck_ways(OsmBuilder& builder);
support::Result<void, exports::ExportError> add_land_cover_ways(OsmBuilder& builder);

}  // namespace korvane::osm
