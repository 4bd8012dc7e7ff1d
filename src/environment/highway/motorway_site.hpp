// The cut and fill slopes beside the earthwork roads.
#pragma once

#include <span>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "environment/land/ground_model.hpp"
#include "environment/motorway_land_cover.hpp"
#include "environment/sites/site_output.hpp"

namespace korvane::environment {

struct MotorwayEarthworks {
  std::vector<SiteBreakline> breaklines;      // where each slope meets the ground
  std::vector<PlanRing> areas;                // the plan outline of each slope
  std::vector<MotorwayLandCover> land_covers;  // each slope's cutting or embankment
};

// The slopes of every road of `roads` (the edges of those in `refined` densified first),
// measured against the ground. Not built yet: no slope is traced.
MotorwayEarthworks build_motorway_site(const core::Map& map, std::span<const core::RoadId> roads,
                                       std::span<const core::RoadId> refined,
                                       const GroundModel& ground);

}  // namespace korvane::environment
