// The local frame of a road: direction of travel, left and up, banked by superelevation.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Before any roll, `left` is horizontal and (tangent, left, up) is right-handed.
struct Frame {
  Point3 origin;
  Point3 tangent;  // unit direction of travel, grade included
  Point3 left;     // unit
  Point3 up;       // unit

  friend bool operator==(const Frame&, const Frame&) = default;
};

// A road's frame samples: parallel lists, one entry per sample, in station order.
struct RoadFrames {
  std::vector<CurveSample> samples;
  std::vector<Point3> left;  // horizontal left unit vector of each sample's tangent
  std::vector<double> roll;  // superelevation angle at each sample, radians
  std::vector<std::optional<Point3>> up;  // a fixed up vector, none when sampled

  std::size_t size() const { return samples.size(); }
  bool empty() const { return samples.empty(); }

  friend bool operator==(const RoadFrames&, const RoadFrames&) = default;
};

// A tangent with less horizontal extent than this is vertical: it has no frame.
inline constexpr double kVerticalTangent = 1e-9;

// The unrolled frame of a tangent; VerticalTangent when it has (almost) no horizontal part,
// ZeroLengthVector when the left or up vector degenerates. The tangent is kept as given.
support::Result<Frame, GeometryError> frame_from_tangent(const Point3& origin,
                                                         const Point3& tangent);

// The frame rotated about its tangent by `angle` radians (positive raises the left side).
Frame roll_frame(const Frame& frame, double angle);

// The reference line sampled (with the extra stations) into frame samples; the first
// vertical or degenerate tangent fails the whole call.
support::Result<RoadFrames, GeometryError> sample_road_frames(const Curve& reference_line,
                                                              const Poly3Profile& superelevation,
                                                              std::span<const double> extras,
                                                              double max_segment_length);

// sample_road_frames from the reference line's samples, taken already.
support::Result<RoadFrames, GeometryError> road_frames_of(std::vector<CurveSample> samples,
                                                          const Poly3Profile& superelevation);

}  // namespace korvane::core
