/*
 * Picks the projector by the map's projection kind, anchors it at the map's origin and hands it
 * over as an owned base pointer.
 */
#include "lanelet2/map_projector.hpp"

#include <utility>

#include "geo/local_cartesian_projector.hpp"
#include "geo/utm_projector.hpp"

namespace korvane::lanelet2 {

support::Result<std::unique_ptr<geo::Projector>, geo::ProjectionError> map_projector(
    const core::MapMetadata& metadata) {
  const geo::GeoPoint origin{metadata.origin.latitude, metadata.origin.longitude,
                             metadata.origin.altitude};
  // The branch that can fail: a refused origin goes back to the caller as the projector's own
  // error.
  if (metadata.projection == core::Projection::Utm) {
    auto utm = geo::UtmProjector::create(origin, /*strict=*/false);
    if (!utm) return support::fail(std::move(utm).error());
    return std::unique_ptr<geo::Projector>(
        std::make_unique<geo::UtmProjector>(std::move(utm).value()));
  }
  return std::unique_ptr<geo::Projector>(std::make_unique<geo::LocalCartesianProjector>(origin));
}

}  // namespace korvane::lanelet2
