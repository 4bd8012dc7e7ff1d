// The corridor planner's request for one nose on a carriageway and, for most kinds, the
// slip road from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::environment {

enum class SlipKind : std::uint8_t {
  OpenEnd = 0,      // a slip road to a free end point
  GivenPoints = 1,  // a slip road that brings its own points
  ParcloLoop = 2,
  StackFlyover = 3,
  CollectorNose = 4,
  NoseOnly = 5,
};

struct SlipRequest {
  SlipKind kind = SlipKind::OpenEnd;
  std::vector<core::Point3> points;  // GivenPoints, ParcloLoop, StackFlyover
  std::string name;                  // the slip road's
  std::size_t carriageway = 0;       // index into the planner's carriageways
  double station = 0;                // the nose, in the carriageway's own stations
  // OpenEnd: the open end, and the carriageway's heading at the nose. GivenPoints: the
  // motorway end of the points, and the slip road's heading there. Radians.
  core::Point3 end;
  double heading = 0;
  bool on = false;                   // joins the carriageway rather than leaving it
  double loop_radius = 0;            // of a loop's turns along its points; 0: not a loop

  friend bool operator==(const SlipRequest&, const SlipRequest&) = default;
};

}  // namespace korvane::environment
