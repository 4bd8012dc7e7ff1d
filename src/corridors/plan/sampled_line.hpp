// A centre line sampled at equal steps of at most 5 m, with its pose and nearest-point
// queries.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/rings.hpp"

namespace korvane::environment {

struct LineSample {
  double station = 0;  // plan length from the first vertex
  double x = 0;
  double y = 0;
  double heading = 0;  // of the unit tangent, in (-π, π]

  friend bool operator==(const LineSample&, const LineSample&) = default;
};

struct LinePose {
  double x = 0;
  double y = 0;
  double heading = 0;

  friend bool operator==(const LinePose&, const LinePose&) = default;
};

// A station on a line and a signed distance from it, positive on the left.
struct StationOffset {
  double station = 0;
  double offset = 0;

  friend bool operator==(const StationOffset&, const StationOffset&) = default;
};

struct SampledLine {
  // Stations from exactly 0 to the length L in n equal steps; n + 1 ≥ 2 samples.
  std::vector<LineSample> samples;

  // The last station (0 without samples).
  static double length(const SampledLine& line);
  // The pose at station s clamped to [0, L], interpolated between the enclosing samples;
  // the heading turns the short way round and is not wrapped. Needs two samples.
  static LinePose pose_at(const SampledLine& line, double s);
  // The nearest point over all segments (the first of equal distances); (0, 0) for fewer
  // than two samples. A scan: SampledLineIndex answers many queries on one line.
  static StationOffset nearest(const SampledLine& line, core::PlanPoint p);

  friend bool operator==(const SampledLine&, const SampledLine&) = default;
};

// Distance from a point to segment j of a line, and the clamped parameter of its foot.
struct SegmentFoot {
  double distance = 0;
  double t = 0;
};
SegmentFoot segment_foot(const SampledLine& line, std::size_t j, core::PlanPoint p);
// The station and offset of the foot on segment j.
StationOffset station_offset_on(const SampledLine& line, std::size_t j, core::PlanPoint p,
                                double t);

}  // namespace korvane::environment
