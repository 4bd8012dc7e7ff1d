// A building written with a road: one `object` of type "building" at the centroid of its
// lowest part, with one outline per part that has a footprint.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "core/map/map.hpp"
#include "opendrive/record_out.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// The building's `object` into the `objects` group; nothing for a building that cannot be
// placed on the road (no parts, no footprint points, a lowest footprint enclosing no area, a
// centroid that does not project). Pushes the building's and its outlines' links.
support::Result<void, OpenDriveExportError> write_building_object(ExportContext& context,
                                                                  const core::Road& road,
                                                                  const core::Building& building,
                                                                  OdrGroup& objects);

// The part with the lowest footprint point (NaN heights ignored, an empty footprint
// infinitely high), the first of equals; nothing without parts.
std::optional<std::size_t> lowest_part(std::span<const core::BuildingPart* const> parts);

}  // namespace korvane::opendrive
