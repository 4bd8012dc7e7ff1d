// Points either side of a line sampled at equal steps: the edges of a ramp or the two
// carriageways of a motorway drawn by its axis.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "corridors/plan/station_fns.hpp"

namespace korvane::environment {

// What every sample reads.
struct RampSampleCapture {
  double s0 = 0;  // the stations sampled, from s0 to s1 in n steps
  double s1 = 0;
  std::uint64_t n = 1;
  double length = 0;  // the largest station a direction is read at
  StationFn<core::PlanPoint> point;
  StationFn<double> height;
  double reference = 0;   // heading r: the side the first list lies on
  double half_width = 0;  // w
};

// Sample i at station s = s0 + i·(s1 − s0)/n: the direction from the point 1 m behind
// (not before station 0) to the point 1 m ahead (not beyond the length, unless that is not
// a number), its normal on the side of the reference heading (the left one when they are
// parallel), and the point moved w along it appended to `first` and w against it to
// `second`, both at the height at s.
void ramp_point_at_sample(const RampSampleCapture& capture, std::uint64_t i,
                          std::vector<core::Point3>& first, std::vector<core::Point3>& second);

// Samples k0 to k1, both included, in order; nothing when k0 > k1. `line` is the centre
// line's plan point and `length` its length.
void ramp_profile_points(const StationFn<core::PlanPoint>& line, double length, double s0,
                         double s1, std::uint64_t n, std::uint64_t k0, std::uint64_t k1,
                         double reference, double half_width, const StationFn<double>& height,
                         std::vector<core::Point3>& first, std::vector<core::Point3>& second);

}  // namespace korvane::environment
