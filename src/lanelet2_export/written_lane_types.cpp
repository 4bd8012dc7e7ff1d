/*
 * Sorts lane types with a switch that lists the rejected ones instead of using a default, so
 * compilers can warn when an enumerator is added.
 */
#include "lanelet2_export/written_lane_types.hpp"

namespace korvane::lanelet2_export {

bool writes_lanelet(core::LaneType type) {
  switch (type) {
    case core::LaneType::Driving:
    case core::LaneType::Sidewalk:
    case core::LaneType::Biking: return true;
    case core::LaneType::Shoulder:
    case core::LaneType::Border:
    case core::LaneType::Parking:
    case core::LaneType::Restricted:
    case core::LaneType::None: break;
  }
  return false;
}

}  // namespace korvane::lanelet2_export
