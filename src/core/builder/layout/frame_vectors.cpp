/*
 * Turns one frame sample into the two directions lane layout moves points along; both functions
 * first assert that the sample number fits all four lists.
 */
#include "core/builder/layout/frame_vectors.hpp"

#include <cmath>

#include "support/fault.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

void check_sample(const RoadFrames& frames, std::size_t i) {
  KORVANE_ASSERT(i < frames.samples.size() && i < frames.left.size() && i < frames.roll.size() &&
                     i < frames.up.size(),
                 "every sample number lies inside every list of the frames");
}

}  // namespace

Point3 rolled_left_at(const RoadFrames& frames, std::size_t i) {
  check_sample(frames, i);
  const Point3& v = frames.left[i];
  const double theta = frames.roll[i];
  if (theta == 0) return v;
  const Point3& t = frames.samples[i].tangent;
  const double c = std::cos(theta);
  // Rodrigues' rotation: tangent (1,0,0), left (0,1,0) and a quarter turn give (0,0,1).
  return v * c + cross(t, v) * std::sin(theta) + t * (dot(t, v) * (1 - c));
}

support::Result<Point3, GeometryError> up_at(const RoadFrames& frames, std::size_t i) {
  check_sample(frames, i);
  // A fixed up vector is returned as stored, without applying the roll angle to it.
  if (frames.up[i]) return *frames.up[i];
  const CurveSample& sample = frames.samples[i];
  KORVANE_TRY_ASSIGN(auto frame, frame_from_tangent(sample.point, sample.tangent));
  return roll_frame(frame, frames.roll[i]).up;
}

}  // namespace korvane::core
