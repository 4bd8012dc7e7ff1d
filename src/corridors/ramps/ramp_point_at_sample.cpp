/*
 * Samples the two edges of a strip about a line: for each sample index it finds the station, takes
 * the direction of the line there, and steps half a width to either side at the height of that
 * station. The two output lists grow together, so equal indices stay opposite each other.
 */
#include "corridors/ramps/ramp_point_at_sample.hpp"

#include <cmath>

namespace korvane::environment {

namespace {

constexpr double kLookAround = 1.0;  // m ahead and behind for the direction

}  // namespace

void ramp_point_at_sample(const RampSampleCapture& capture, std::uint64_t i,
                          std::vector<core::Point3>& first, std::vector<core::Point3>& second) {
  // Index 0 falls on s0 and n on s1, so n must not be zero: from 100 to 200 with n = 4, index 1 is
  // at 125.
  const double s = capture.s0 + static_cast<double>(i) * (capture.s1 - capture.s0) /
                                    static_cast<double>(capture.n);
  const core::PlanPoint p = capture.point(s);
  // fmin keeps s + 1 when the length is not a number.
  const core::PlanPoint ahead = capture.point(std::fmin(s + kLookAround, capture.length));
  const core::PlanPoint behind = capture.point(std::fmax(s - kLookAround, 0.0));
  const double d = std::atan2(ahead.y - behind.y, ahead.x - behind.x);
  const double r = capture.reference;
  // This is the sign of sin(d - r), and it picks the normal that leans towards the reference
  // heading: with r = 0 and d a quarter turn, the normal is (1, 0), so `first` gets the edge on
  // the reference side.
  const bool right = std::cos(r) * std::sin(d) > std::sin(r) * std::cos(d);
  const double nx = right ? std::sin(d) : -std::sin(d);
  const double ny = right ? -std::cos(d) : std::cos(d);
  const double z = capture.height(s);
  const double w = capture.half_width;
  first.push_back({p.x + w * nx, p.y + w * ny, z});
  second.push_back({p.x - w * nx, p.y - w * ny, z});
}

void ramp_profile_points(const StationFn<core::PlanPoint>& line, double length, double s0,
                         double s1, std::uint64_t n, std::uint64_t k0, std::uint64_t k1,
                         double reference, double half_width, const StationFn<double>& height,
                         std::vector<core::Point3>& first, std::vector<core::Point3>& second) {
  if (k0 > k1) return;
  const RampSampleCapture capture{s0, s1, n, length, line, height, reference, half_width};
  for (std::uint64_t k = k0;; ++k) {
    ramp_point_at_sample(capture, k, first, second);
    if (k == k1) break;
  }
}

}  // namespace korvane::environment
