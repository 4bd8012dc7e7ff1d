/*
 * Builds direction frames along a road: a horizontal left vector and an up vector for each
 * tangent, and a roll angle read from the superelevation profile. Sampling the reference line
 * comes first, then road_frames_of derives parallel lists, one entry per sample, in which left is
 * unrolled and roll is kept beside it. roll_frame turns a single frame about its tangent.
 */
#include "core/geometry/frames.hpp"

#include <cmath>
#include <utility>

#include "support/fault.hpp"

namespace korvane::core {

namespace {

bool usable_length(double length) {
  // Infinite and NaN lengths are refused as well as tiny ones, so that a division by the result
  // stays meaningful.
  return std::isfinite(length) && !(length < kDirectionEpsilon);
}

// The horizontal left vector of a tangent, and the up vector that goes with it.
struct LeftUp {
  Point3 left;
  Point3 up;
};

support::Result<LeftUp, GeometryError> left_and_up(const Point3& t) {
  // A tangent that points almost straight up or down has no definite horizontal left, so it is an
  // error and not a guess.
  if (std::hypot(t.x, t.y) < kVerticalTangent) return support::fail(GeometryError::vertical_tangent());
  const double divisor = std::sqrt(t.x * t.x + t.y * t.y);
  if (!usable_length(divisor)) return support::fail(GeometryError::zero_length_vector());
  // A quarter turn to the left in plan: the tangent (0.6, 0.8, 0) gives (-0.8, 0.6, 0).
  const Point3 left{-t.y / divisor, t.x / divisor, 0};
  // The order of the operands makes up point upwards: x cross y is z.
  const Point3 up = cross(t, left);
  const double length = norm(up);
  if (!usable_length(length)) return support::fail(GeometryError::zero_length_vector());
  return LeftUp{left, up / length};
}

// Rodrigues' rotation of v about k by the angle with the given cosine and sine, normalised;
// v itself when the result has no usable length.
Point3 rotate(const Point3& v, const Point3& k, double c, double s) {
  // Needs k to be of unit length. At a quarter turn c = 0 and s = 1, so left turned about the
  // tangent becomes up; a positive angle therefore raises the left side.
  const Point3 r = v * c + cross(k, v) * s + k * (dot(k, v) * (1 - c));
  const double length = norm(r);
  return usable_length(length) ? r / length : v;
}

void assert_superelevation(const Poly3Profile& superelevation) {
  KORVANE_ASSERT(!superelevation.pieces.empty(), "a road's superelevation profile is never empty");
}

}  // namespace

support::Result<Frame, GeometryError> frame_from_tangent(const Point3& origin,
                                                         const Point3& tangent) {
  auto vectors = left_and_up(tangent);
  if (!vectors) return support::fail(vectors.error());
  return Frame{origin, tangent, vectors->left, vectors->up};
}

Frame roll_frame(const Frame& frame, double angle) {
  // An exact zero returns the frame unchanged, without the rounding of a rotation and
  // normalisation.
  if (angle == 0) return frame;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  Frame rolled = frame;
  rolled.left = rotate(frame.left, frame.tangent, c, s);
  rolled.up = rotate(frame.up, frame.tangent, c, s);
  return rolled;
}

support::Result<RoadFrames, GeometryError> sample_road_frames(const Curve& reference_line,
                                                              const Poly3Profile& superelevation,
                                                              std::span<const double> extras,
                                                              double max_segment_length) {
  assert_superelevation(superelevation);
  auto samples = Curve::sample_with_stations(reference_line, max_segment_length, extras);
  if (!samples) return support::fail(samples.error());
  return road_frames_of(std::move(samples).value(), superelevation);
}

support::Result<RoadFrames, GeometryError> road_frames_of(std::vector<CurveSample> samples,
                                                          const Poly3Profile& superelevation) {
  assert_superelevation(superelevation);
  RoadFrames frames;
  const std::size_t n = samples.size();
  frames.left.reserve(n);
  frames.roll.reserve(n);
  for (const CurveSample& sample : samples) {
    auto vectors = left_and_up(sample.tangent);
    // One vertical tangent fails the whole road; no partial lists are returned.
    if (!vectors) return support::fail(vectors.error());
    frames.left.push_back(vectors->left);
    frames.roll.push_back(Poly3Profile::value_at(superelevation, sample.station));
  }
  // Each sample starts without an up vector of its own.
  frames.up.assign(n, std::nullopt);
  // Moved only now, because the loop above still reads the samples.
  frames.samples = std::move(samples);
  return frames;
}

}  // namespace korvane::core
