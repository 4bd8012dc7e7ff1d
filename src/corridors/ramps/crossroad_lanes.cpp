/*
 * Collects indices rather than lanes in one pass over the cross-section, so a list with no driving
 * lane that way gives an empty result.
 */
#include "corridors/ramps/crossroad_lanes.hpp"

namespace korvane::environment {

std::vector<std::size_t> driving_lane_indices(std::span<const core::LaneSpec> lanes,
                                              core::Direction direction) {
  std::vector<std::size_t> out;
  for (std::size_t k = 0; k < lanes.size(); ++k) {
    if (lanes[k].direction == direction && lanes[k].lane_type == core::LaneType::Driving) {
      out.push_back(k);
    }
  }
  return out;
}

}  // namespace korvane::environment
