#include "lanelet2/map_projector.hpp"

#include <utility>

#include "lanelet2/local_cartesian_projector.hpp"
#include "lanelet2/utm_projector.hpp"

namespace korvane::lanelet2 {

support::Result<std::unique_ptr<Projector>, ProjectionError> map_projector(
    const core::MapMetadata& metadata) {
  const GeoPoint origin{metadata.origin.latitude, metadata.origin.longitude,
                        metadata.origin.altitude};
  if (metadata.projection == core::Projection::Utm) {
    auto utm = UtmProjector::create(origin, /*strict=*/false);
    if (!utm) return support::fail(std::move(utm).error());
    return std::unique_ptr<Projector>(std::make_unique<UtmProjector>(std::move(utm).value()));
  }
  return std::unique_ptr<Projector>(std::make_unique<LocalCartesianProjector>(origin));
}

}  // namespace korvane::lanelet2
