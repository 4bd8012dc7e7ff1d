/*
 * Picks the projection that ties a map's coordinates to the globe, and writes the PROJ text for a
 * map's grid. The projector and the text are both built from the same GridFrame fields, one
 * converting them for the geo layer and the other printing them, so a change in how a frame is
 * read has to be made in both. The datum warning depends on the same frame.
 */
#include "export/map_projector.hpp"

#include <utility>

#include "export/grid_placement.hpp"
#include "geo/grid_projector.hpp"
#include "geo/local_cartesian_projector.hpp"
#include "geo/transverse_mercator_projector.hpp"
#include "geo/utm_projector.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

namespace korvane::exports {

support::Result<std::unique_ptr<geo::Projector>, geo::ProjectionError> map_projector(
    const core::MapMetadata& metadata, LocalPlane plane) {
  const geo::GeoPoint origin{metadata.origin.latitude, metadata.origin.longitude,
                             metadata.origin.altitude};
  // The grid has to be tested before the projection: a map can carry a grid and be marked UTM as
  // well, and then its grid decides.
  if (const auto& grid = metadata.grid) {
    return std::unique_ptr<geo::Projector>(
        std::make_unique<geo::GridProjector>(projected_grid(*grid), origin));
  }
  if (metadata.projection == core::Projection::Utm) {
    auto utm = geo::UtmProjector::create(origin, /*strict=*/false);
    // Of the choices here, only the UTM one reports an error; the others hand back a projector for
    // whatever origin they are given.
    if (!utm) return support::fail(std::move(utm).error());
    return std::unique_ptr<geo::Projector>(
        std::make_unique<geo::UtmProjector>(std::move(utm).value()));
  }
  if (plane == LocalPlane::TransverseMercator) {
    return std::unique_ptr<geo::Projector>(
        std::make_unique<geo::TransverseMercatorProjector>(origin));
  }
  return std::unique_ptr<geo::Projector>(std::make_unique<geo::LocalCartesianProjector>(origin));
}

geo::ProjectedGrid projected_grid(const core::GridFrame& grid) {
  geo::ProjectedGrid out;
  // Any mapping but the equidistant cylindrical becomes transverse Mercator, here as in
  // grid_proj_text, so a further mapping needs its own case in both.
  out.mapping = grid.mapping == core::GridMapping::EquidistantCylindrical
                    ? geo::GridMapping::EquidistantCylindrical
                    : geo::GridMapping::TransverseMercator;
  out.lat_0 = grid.lat_0;
  out.lon_0 = grid.lon_0;
  out.k = grid.k;
  out.x_0 = grid.x_0;
  out.y_0 = grid.y_0;
  out.lat_ts = grid.lat_ts;
  out.placement = grid_affine(grid.placement);
  // Without a datum, the ellipsoid and the shift to WGS84 stay as ProjectedGrid sets them by
  // default. A datum may also name an ellipsoid and no shift.
  if (const auto& datum = grid.datum) {
    out.ellipsoid = geo::Ellipsoid{datum->a, datum->f};
    if (const auto& p = datum->to_wgs84) {
      out.to_wgs84 = geo::Helmert{(*p)[0], (*p)[1], (*p)[2], (*p)[3], (*p)[4], (*p)[5], (*p)[6]};
    }
  }
  return out;
}

geo::GridProjector origin_mercator(const core::MapMetadata& metadata) {
  const core::GeoOrigin& o = metadata.origin;
  // The values fill the frame by position: latitude, longitude, scale 1, then a false origin of 0,
  // 0. Their order must follow GridFrame's fields.
  return geo::GridProjector(projected_grid(core::GridFrame{o.latitude, o.longitude, 1, 0, 0}),
                            {o.latitude, o.longitude, o.altitude});
}

std::string grid_proj_text(const core::GridFrame& grid) {
  const std::string datum = grid.datum ? grid.datum->proj_text : "+datum=WGS84";
  // The equidistant form has no +k, since its scale is set by the latitude +lat_ts, so grid.k is
  // not written for it.
  if (grid.mapping == core::GridMapping::EquidistantCylindrical) {
    return support::format(
        "+proj=eqc +lat_ts={} +lat_0={} +lon_0={} +x_0={} +y_0={} {} {} +no_defs",
        support::shortest(grid.lat_ts), support::shortest(grid.lat_0),
        support::shortest(grid.lon_0), support::shortest(grid.x_0), support::shortest(grid.y_0),
        datum, placement_proj_pieces(grid.placement));
  }
  return support::format(
      "+proj=tmerc +lat_0={} +lon_0={} +k={} +x_0={} +y_0={} {} {} +no_defs",
      support::shortest(grid.lat_0), support::shortest(grid.lon_0), support::shortest(grid.k),
      support::shortest(grid.x_0), support::shortest(grid.y_0), datum,
      placement_proj_pieces(grid.placement));
}

std::optional<std::string> datum_change_warning(const core::MapMetadata& metadata,
                                                std::string_view format) {
  // A grid that names no datum counts as WGS84, just as grid_proj_text writes it, so there is
  // nothing to warn of.
  if (!metadata.grid || !metadata.grid->datum) return std::nullopt;
  return support::format(
      "the map's georeference is not on WGS84 ({}) and {} holds WGS84 latitudes and longitudes "
      "only, so every point is taken from it to WGS84 as PROJ takes it: distances measured on "
      "the file's latitudes and longitudes are WGS84's, not those of the map's own grid",
      metadata.grid->datum->proj_text, format);
}

}  // namespace korvane::exports
