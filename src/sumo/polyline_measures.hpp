// Measures of shapes shared by the stop offsets and the curve pieces.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"

namespace korvane::sumo {

// The sum of the segments' 3-D lengths.
double length_3d(const core::Polyline3& polyline);

// The plan length of the polyline.
double plan_length(const core::Polyline3& polyline);

// Projects points onto one polyline in plan: the station (plan metres from the start) of the
// polyline's point nearest p, the first segment winning a tie; 0 for fewer than two points.
// The segments are kept in runs of 32 with their bounding boxes, and the runs in groups of 32
// with theirs, so that a point near the line looks at few of them; the answer is the one a
// scan of every segment in order gives.
class PlanProjector {
 public:
  explicit PlanProjector(const core::Polyline3& polyline);

  double station(const core::Point3& p) const;

 private:
  struct Box {
    double min_x, min_y, max_x, max_y;
  };

  const core::Polyline3& polyline_;
  std::vector<double> along_;  // the plan length before each segment
  std::vector<Box> runs_;      // one per run of segments
  std::vector<Box> groups_;    // one per group of runs
};

// PlanProjector(polyline).station(p).
double plan_station(const core::Polyline3& polyline, const core::Point3& p);

// The station (plan metres from the start) of the polyline's point nearest p in 3-D, the first
// segment winning a tie; 0 for fewer than two points. Where a polyline passes over itself in
// plan (a ramp that winds round), only the heights tell its turns apart. Every segment is
// looked at: for the few points of an edge that winds.
double nearest_station_3d(const core::Polyline3& polyline, const core::Point3& p);

}  // namespace korvane::sumo
