#include <cmath>
#include <numbers>

#include "environment/records/corridor_records.hpp"

namespace korvane::environment {

namespace {

// The grade a lift is eased to, at least, and the shortest easing.
constexpr double kLeastEasedGrade = 0.02;
constexpr double kShortestEasing = 120.0;

// 0 to 1 over t in [0, 1] by a half cosine, 1 beyond.
double ease(double t) { return t > 1 ? 1 : 0.5 - 0.5 * std::cos(std::numbers::pi * t); }

// Adds `sign` × `depth`, eased in and out, for every stretch strictly round s, in order.
void add_stretches(double& h, const std::vector<Stretch>& stretches, double depth, double sign,
                   double grade, double s) {
  const double easing = std::fmax(std::numbers::pi * depth / (1.6 * grade), kShortestEasing);
  for (const Stretch& stretch : stretches) {
    if (!(stretch.from < s && s < stretch.to)) continue;
    const double weight =
        std::fmin(ease((s - stretch.from) / easing), ease((stretch.to - s) / easing));
    if (sign > 0) {
      h += weight * depth;
    } else {
      h -= weight * depth;
    }
  }
}

}  // namespace

double CorridorSpec::height_at(const CorridorSpec& spec, const core::VerticalProfile& profile,
                               double s) {
  const double grade = std::fmax(spec.standard.max_grade, kLeastEasedGrade);
  double h = core::VerticalProfile::evaluate(profile, s);
  add_stretches(h, spec.elevated, spec.elevated_height, +1, grade, s);
  add_stretches(h, spec.sunken, spec.sunken_depth, -1, grade, s);
  return h;
}

}  // namespace korvane::environment
