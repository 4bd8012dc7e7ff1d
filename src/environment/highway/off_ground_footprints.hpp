// The plan footprints of the stretches where roads run clear of the ground.
#pragma once

#include <span>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "environment/land/ground_model.hpp"
#include "environment/sites/site_output.hpp"

namespace korvane::environment {

// One plan ring per stretch of the roads more than 1.5 m off the ground and on no structure,
// in the order found. Not built yet: none is found.
std::vector<PlanRing> off_ground_footprints(const core::Map& map,
                                            std::span<const core::RoadId> roads,
                                            const GroundModel& ground);

}  // namespace korvane::environment
