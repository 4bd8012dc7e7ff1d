// A land cover the motorway earthworks make beside a road: a cutting or an embankment.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"

namespace korvane::environment {

struct MotorwayLandCover {
  std::string kind;                   // "cutting" or "embankment"
  std::vector<core::Point3> outline;  // the pavement edge, then the slope's far line back
  core::RoadId road;                  // the road whose earthworks made it

  friend bool operator==(const MotorwayLandCover&, const MotorwayLandCover&) = default;
};

}  // namespace korvane::environment
