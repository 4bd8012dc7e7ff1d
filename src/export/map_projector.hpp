// Where a map's points lie on the globe, decided here once for every export that writes a
// latitude and longitude or a georeference, so that they all agree.
//
// A read map on a grid of its own (`MapMetadata::grid`: a UTM zone, or any transverse
// Mercator with a false origin) has the file's grid coordinates as its own: every export
// places it on that grid, whatever its origin and projection say, and a format that writes a
// projection text writes the grid's. Any other map goes by its projection: a UTM map on its
// origin's zone and hemisphere, offset by the origin's grid position (not strict: points
// beyond the zone stay in it; an origin outside the UTM band fails), and a local Cartesian or
// MGRS one on the plane its format puts at the origin.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/map/metadata.hpp"
#include "geo/projection_error.hpp"
#include "geo/projector.hpp"
#include "support/result.hpp"

namespace korvane::exports {

// The plane a format puts a map that has no grid and is not on UTM: the east/north/up
// tangent plane at the origin (Lanelet2, OSM), or the transverse Mercator centred on the
// origin and scaled to its altitude (SUMO).
enum class LocalPlane : std::uint8_t { Tangent, TransverseMercator };

support::Result<std::unique_ptr<geo::Projector>, geo::ProjectionError> map_projector(
    const core::MapMetadata& metadata, LocalPlane plane);

// "+proj=tmerc +lat_0={} +lon_0={} +k={} +x_0={} +y_0={} +datum=WGS84 +units=m +no_defs",
// the numbers in their shortest form.
std::string grid_proj_text(const core::GridFrame& grid);

}  // namespace korvane::exports
