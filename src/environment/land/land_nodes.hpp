// The land's height points: a lattice over everything the land is built round, less the
// nodes on roads, breaklines and holes, each at the ground's height with the relief eased in
// away from roads and sites and shaped by the structures; then the sites' level areas filled.
#pragma once

#include <optional>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/map.hpp"
#include "environment/land/land_constraints.hpp"
#include "environment/records/ground_settings.hpp"
#include "environment/records/land_error.hpp"
#include "environment/records/site_output.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// The weight of the relief at a point outside the flat regions: smoothstep of (d − 20) / 120
// limited to [0, 1], d the distance to the nearest feature (1 when none lies within 140 m).
double relief_weight(std::optional<double> feature_distance);

// The lattice nodes row by row, then the fill nodes area by area, then the constraints'
// carriageway points. Refused before anything is allocated when they would need more than
// kMaxLandNodes nodes, and when the roads' ground grid would be too large; "out of memory
// placing {} nodes" (with the nodes they may need) when an allocation fails; stopped when the
// cancellation, asked node by node, says so.
support::Result<std::vector<core::Point3>, LandError> place_land_nodes(
    const core::Map& map, const GroundSettings& settings, const LandConstraints& constraints,
    const SiteOutput& sites, support::Cancellation* cancellation = nullptr);

}  // namespace korvane::environment
