// The plan footprints of the stretches where roads run clear of the ground.
#pragma once

#include <span>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "environment/land/ground_model.hpp"
#include "environment/records/site_output.hpp"

namespace korvane::environment {

// One plan ring per stretch of the roads (in order, repeats as given) more than 1.5 m above or
// below the ground and on none of the road's structure spans, judged at stations at most 5 m
// apart, both ends included; a stretch ends at the first station after it that is not off the
// ground, or at the road's end. Roads off the map, of no finite length or of more stations than
// a curve may have samples, and stations that cannot be sampled, are passed over.
std::vector<PlanRing> off_ground_footprints(const core::Map& map,
                                            std::span<const core::RoadId> roads,
                                            const GroundModel& ground);

// Appends the footprint of the stretch from station a to b of `road`, of length `length`:
// lengthened by 10 m at either end within the road and widened by 25 m each side
// (structure_plan_path). Nothing for a lengthened stretch of 1 m or less, or one whose outline
// cannot be made.
void off_ground_footprint(const core::Map& map, const core::RoadId& road, double length,
                          double a, double b, std::vector<PlanRing>& out);

}  // namespace korvane::environment
