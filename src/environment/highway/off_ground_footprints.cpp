/*
 * Returns an empty list for every input, without reading the map, the roads or the ground.
 */
#include "environment/highway/off_ground_footprints.hpp"

namespace korvane::environment {

std::vector<PlanRing> off_ground_footprints(const core::Map& /*map*/,
                                            std::span<const core::RoadId> /*roads*/,
                                            const GroundModel& /*ground*/) {
  return {};
}

}  // namespace korvane::environment
