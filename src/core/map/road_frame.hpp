// The frame of a built road at a station: its reference line's point and tangent, rolled by
// its superelevation.
#pragma once

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve_locator.hpp"
#include "core/geometry/frames.hpp"
#include "core/map/road.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The road's frame at station s (not clamped) with its superelevation applied.
support::Result<Frame, GeometryError> road_frame_at(const Road& road, double s,
                                                    double max_segment_length);

// A road made ready for many frame lookups (see CurveLocator); the road must outlive it.
class RoadFrameLocator {
 public:
  RoadFrameLocator(const Road& road, double max_segment_length);

  // road_frame_at(road, s, max_segment_length), bit for bit.
  support::Result<Frame, GeometryError> frame_at(double s) const;
  // The reference line's sample at s: Curve::sample_at(road.reference_line, s,
  // max_segment_length), bit for bit.
  support::Result<CurveSample, GeometryError> sample_at(double s) const;

 private:
  const Road* road_;
  CurveLocator line_;
};

}  // namespace korvane::core
