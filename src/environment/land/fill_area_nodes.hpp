// The nodes that fill the sites' level areas (pit floors, heap tops, pad yards) at the
// ground's spacing.
#pragma once

#include <vector>

#include "core/geometry/point.hpp"
#include "environment/land/land_constraints.hpp"
#include "environment/records/ground_settings.hpp"
#include "environment/records/site_output.hpp"

namespace korvane::environment {

// max(spacing, cell / 2); cell / 2 when the spacing is not a number.
double fill_pitch(const GroundSettings& settings);

// How many places the area's rows offer before any is tested (a float that cannot wrap).
double fill_area_size(const SiteFillArea& area, double pitch);

// The height of the area at p: on its profile (the segment nearest in plan, the first of
// equally near ones, its height interpolated along it), at a one-point profile's height, or at
// the area's level.
double fill_height(const SiteFillArea& area, core::PlanPoint p);

// Appends the area's nodes: rows from half a pitch inside its box, a pitch apart, each place
// kept when it lies inside the outline, more than 0.45 pitch from it, with no road edge within
// half a pitch, on no road area and with no breakline within 0.45 pitch. Holes are not tested.
void append_fill_nodes(const SiteFillArea& area, double pitch, const LandConstraints& c,
                       std::vector<core::Point3>& out);

}  // namespace korvane::environment
