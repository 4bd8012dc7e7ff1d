/*
 * Returns earthworks with no breaklines, areas or land covers whatever it is given; the map, roads
 * and ground are not read.
 */
#include "environment/highway/motorway_site.hpp"

namespace korvane::environment {

MotorwayEarthworks build_motorway_site(const core::Map& /*map*/,
                                       std::span<const core::RoadId> /*roads*/,
                                       std::span<const core::RoadId> /*refined*/,
                                       const GroundModel& /*ground*/) {
  return {};
}

}  // namespace korvane::environment
