// Stations a road is sampled at besides its regular samples, where something along it
// changes gradually: a lane's width along a taper, the road's banking along a slope. Each
// stretch is cut into equal steps no longer than the sampling step; stations off the road
// would be dropped by the sampling, so only those from the last one before the road to the
// first one after it are made, and a knot far beyond either end costs nothing.
#pragma once

#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Appends s0 + k·(s1 − s0)/m for k = 0 … m, m = max(1, ⌈(s1 − s0)/step⌉), keeping those
// near the road of plan length `length` (all of them when the length is not finite); a
// stretch that does not run forward adds nothing. TooManyPoints when `stations` would then
// hold more than a curve may have samples; NonFiniteCoordinate for an end that is not finite.
support::Result<void, GeometryError> append_stretch_stations(double s0, double s1, double step,
                                                             double length,
                                                             std::vector<double>& stations);

// The stretches between consecutive width knots, when some knot's width differs from the
// first's by 1e-12 or more (a constant width adds nothing).
support::Result<void, GeometryError> append_width_stations(const WidthProfile& width,
                                                           double step, double length,
                                                           std::vector<double>& stations);

// The stretch of every piece whose value changes along it (to the next piece, the last to
// the road's end), and the station of every other piece but the first (whose value holds
// before it anyway).
support::Result<void, GeometryError> append_banking_stations(const Poly3Profile& banking,
                                                             double step, double length,
                                                             std::vector<double>& stations);

}  // namespace korvane::core
