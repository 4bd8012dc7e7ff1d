/*
 * Computes one point of an offset line per call, so a caller builds a line by running the sample
 * number from 0 to n. Station, sideways distance and height are worked out in turn and then joined
 * into a point.
 */
#include "corridors/plan/corridor_pose_sample.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corridors/plan/carriageway.hpp"
#include "support/fault.hpp"

namespace korvane::environment {

namespace {

// The shift reaches its full value this far into its stretch.
constexpr double kShiftEasing = 60.0;

}  // namespace

void corridor_pose_at_sample(const CorridorPoseCapture& capture, std::uint64_t i,
                             std::vector<core::Point3>& out) {
  KORVANE_ASSERT(capture.line && capture.spec && capture.profile,
                 "an offset line captures its centre line, corridor and profile");
  const double s_lin = capture.s0 + static_cast<double>(i) * (capture.s1 - capture.s0) /
                                        static_cast<double>(capture.n);
  // Against the centre line, sample station 200 on a length of 1000 reads the centre line at 800.
  // The shift's stretch is still measured in s_lin.
  const double s = capture.along ? s_lin : capture.length - s_lin;
  double lateral = capture.offset;
  if (capture.shift != 0) {
    // std::min keeps its first argument when the second is not a number.
    const double d = std::min(s_lin - capture.shift_from, capture.shift_to - s_lin);
    // For a stretch from 100 to 300, station 130 gives d = 30, w = 0.5 and half the shift. Outside
    // the stretch d is negative and w is 0; a stretch under 120 m never reaches the full shift.
    const double w = std::clamp(d / kShiftEasing, 0.0, 1.0);
    const double shift =
        capture.scale * capture.shift * (0.5 - 0.5 * std::cos(std::numbers::pi * w));
    lateral += capture.along ? shift : -shift;
  }
  const double z = CorridorSpec::height_at(*capture.spec, *capture.profile, s);
  out.push_back(offset_point(*capture.line, s, lateral, z));
}

}  // namespace korvane::environment
