// What the earthworks beside the motorway's roads make: breaklines, slope outlines and land
// covers.
#pragma once

#include <vector>

#include "environment/motorway/motorway_land_cover.hpp"
#include "environment/records/site_output.hpp"

namespace korvane::environment {

struct MotorwayEarthworks {
  std::vector<SiteBreakline> breaklines;      // where each slope meets the ground
  std::vector<PlanRing> areas;                // the plan outline of each slope
  std::vector<MotorwayLandCover> land_covers;  // each slope's cutting or embankment, with its road
};

}  // namespace korvane::environment
