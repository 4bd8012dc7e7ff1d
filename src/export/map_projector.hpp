// Where a map's points lie on the globe, decided here once for every export that writes a
// latitude and longitude or a georeference, so that they all agree.
//
// A read map on a grid of its own (`MapMetadata::grid`: a UTM zone, any transverse Mercator
// with a false origin, an equidistant cylindrical grid, or one on another datum) has the
// file's grid coordinates as its own: every export places it on that grid, through the grid's
// datum to WGS84, whatever its origin and projection say, and a format that writes a
// projection text writes the grid's, with the datum as the file stated it. Any other map goes
// by its projection: a UTM map on its origin's zone and hemisphere, offset by the origin's
// grid position (not strict: points beyond the zone stay in it; an origin outside the UTM
// band fails), and a local Cartesian or MGRS one on the plane its format puts at the origin.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/map/metadata.hpp"
#include "geo/grid_projector.hpp"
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

// The projection layer's form of a read map's grid.
geo::ProjectedGrid projected_grid(const core::GridFrame& grid);

// The transverse Mercator at the map's origin, scale 1, no false origin, that the OpenDRIVE
// header and the CARLA package state for a map with no grid (the origin's altitude unstated).
geo::GridProjector origin_mercator(const core::MapMetadata& metadata);

// "+proj=tmerc +lat_0={} +lon_0={} +k={} +x_0={} +y_0={} +datum=WGS84 +units=m +no_defs", or
// "+proj=eqc +lat_ts={} +lat_0={} +lon_0={} +x_0={} +y_0={} ...", the numbers in their
// shortest form; a grid on another datum has its datum's own pieces in place of
// "+datum=WGS84", one in another axis order or unit its "+axis" and unit piece in place of
// "+units=m". The header `<offset>` is the caller's to write.
std::string grid_proj_text(const core::GridFrame& grid);

// For a format that holds WGS84 latitudes and longitudes only (`format` "Lanelet2", "OSM"):
// the warning that a read map on a grid of another datum is written taken to WGS84; nothing
// for any other map.
std::optional<std::string> datum_change_warning(const core::MapMetadata& metadata,
                                                std::string_view format);

}  // namespace korvane::exports
