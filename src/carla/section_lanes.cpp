/*
 * Gives a lane a single height for a whole section, read at the middle station instead of averaged
 * along its length.
 */
#include "carla/section_lanes.hpp"

#include "core/geometry/lane_height.hpp"
#include "support/fault.hpp"

namespace korvane::carla {

double mean_height(const SectionLanes& section, std::size_t lane) {
  KORVANE_ASSERT(lane < section.lanes.size(), "a lane position lies within its section");
  const core::Lane& l = *section.lanes[lane];
  if (l.height.knots.empty()) {
    return l.lane_type == core::LaneType::Sidewalk ? section.options.kerb_height : 0.0;
  }
  const core::InnerOuter h = core::LaneHeight::at(l.height, (section.from + section.to) / 2);
  // Inner 0.10 and outer 0.20 give 0.15.
  return (h.inner + h.outer) / 2;
}

}  // namespace korvane::carla
