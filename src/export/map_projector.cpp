#include "export/map_projector.hpp"

#include <utility>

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
  if (const auto& grid = metadata.grid) {
    return std::unique_ptr<geo::Projector>(std::make_unique<geo::GridProjector>(
        geo::TransverseMercatorGrid{grid->lat_0, grid->lon_0, grid->k, grid->x_0, grid->y_0},
        origin));
  }
  if (metadata.projection == core::Projection::Utm) {
    auto utm = geo::UtmProjector::create(origin, /*strict=*/false);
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

std::string grid_proj_text(const core::GridFrame& grid) {
  return support::format(
      "+proj=tmerc +lat_0={} +lon_0={} +k={} +x_0={} +y_0={} +datum=WGS84 +units=m +no_defs",
      support::shortest(grid.lat_0), support::shortest(grid.lon_0), support::shortest(grid.k),
      support::shortest(grid.x_0), support::shortest(grid.y_0));
}

}  // namespace korvane::exports
