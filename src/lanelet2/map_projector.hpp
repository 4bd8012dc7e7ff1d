// The projector an OSM-container export writes a map's latitudes and longitudes with.
#pragma once

#include <memory>

#include "core/map/metadata.hpp"
#include "geo/projection_error.hpp"
#include "geo/projector.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2 {

// UTM maps: UTM grid metres of the origin's zone and hemisphere, offset by the origin's grid
// position, not strict (points beyond the zone stay in it); an origin outside the UTM band is
// refused. Every other map (local Cartesian and MGRS): the tangent plane at the origin.
support::Result<std::unique_ptr<geo::Projector>, geo::ProjectionError> map_projector(
    const core::MapMetadata& metadata);

}  // namespace korvane::lanelet2
