// The lane types the Lanelet2 export writes a lanelet for.
#pragma once

#include "core/map/lane.hpp"

namespace korvane::lanelet2_export {

// Driving, sidewalk and biking lanes.
bool writes_lanelet(core::LaneType type);

}  // namespace korvane::lanelet2_export
