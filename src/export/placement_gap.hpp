// How far apart two projectors place a map's points: where the frames two formats put a map on
// the globe part (the east/north/up plane of the Lanelet2 and OSM exports and the transverse
// Mercator an OpenDRIVE header or a SUMO `<location>` states), measured on the points the
// exports write rather than estimated, so that a warning never states less than is there.
#pragma once

#include <span>
#include <vector>

#include "core/map/map.hpp"
#include "geo/projector.hpp"

namespace korvane::exports {

// The largest of each, in metres, over every point measured.
struct PlacementGap {
  double horizontal = 0;  // between the two latitudes and longitudes, on the ellipsoid
  double height = 0;      // between the two altitudes
  double distance = 0;    // between the two places, heights included
};

// Over the samples of every road's reference line and every lane boundary (each boundary a
// road's lanes share once; at the map's sampling step, ends included) and every object's
// points and lamps: each point reversed through `a` and through each of `others`, one gap per
// other in their order. A curve that cannot be sampled and a point a projector places nowhere
// are passed over.
std::vector<PlacementGap> placement_gaps(const core::Map& map, const geo::Projector& a,
                                         std::span<const geo::Projector* const> others);

// The one gap between `a` and `b`.
PlacementGap placement_gap(const core::Map& map, const geo::Projector& a,
                           const geo::Projector& b);

// Whether `b` places every point measured (as above) within `limit` metres of where `a` places
// it, heights included; the measure ends at the first point further apart.
bool places_within(const core::Map& map, const geo::Projector& a, const geo::Projector& b,
                   double limit);

// A measured distance as a warning states it with three decimals: rounded up to the
// millimetre, so that the figure is never below what was measured.
double stated_metres(double metres);

}  // namespace korvane::exports
