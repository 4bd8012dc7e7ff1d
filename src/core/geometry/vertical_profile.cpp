/*
 * Evaluates elevation along station from straight grades between points, with each interior join
 * rounded by a parabola where the radius and grade change allow one. make accepts only finite
 * points at rising stations, which the binary search and the divisions by station differences rely
 * on.
 */
#include "core/geometry/vertical_profile.hpp"

#include <algorithm>
#include <cmath>

#include "support/fault.hpp"

namespace korvane::core {

using support::Result;

namespace {

// Least rise in station from one point of vertical intersection to the next.
constexpr double kShortestStretch = 1e-6;

double grade(const ProfilePoint& a, const ProfilePoint& b) {
  return (b.elevation - a.elevation) / (b.station - a.station);
}

}  // namespace

Result<VerticalProfile, GeometryError> VerticalProfile::make(std::vector<ProfilePoint> points,
                                                             double radius) {
  if (points.size() < 2) return support::fail(GeometryError::too_few_points(points.size()));
  for (const auto& p : points) {
    if (!std::isfinite(p.station) || !std::isfinite(p.elevation)) {
      return support::fail(GeometryError::non_finite_coordinate());
    }
  }
  if (!std::isfinite(radius) || radius < 0) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  for (std::size_t k = 1; k < points.size(); ++k) {
    if (points[k].station - points[k - 1].station < kShortestStretch) {
      return support::fail(GeometryError::no_horizontal_extent());
    }
  }
  std::vector<double> radii(points.size(), radius);
  return VerticalProfile{std::move(points), std::move(radii)};
}

double VerticalProfile::evaluate(const VerticalProfile& profile, double s) {
  const auto& p = profile.points;
  const std::size_t n = p.size();
  KORVANE_ASSERT(n >= 2 && profile.radii.size() == n,
                 "a vertical profile has two points or more and a radius for each");
  // The first stretch whose end lies at or after s; the last when there is none.
  std::size_t i = n - 2;
  if (!std::isnan(s)) {
    const auto ends = p.begin() + 1;
    const auto found = std::partition_point(
        ends, p.end(), [s](const ProfilePoint& end) { return end.station < s; });
    i = std::min(static_cast<std::size_t>(found - ends), n - 2);
  }
  // The first and last grades also carry on beyond the profile's ends, and a NaN s gives NaN.
  double z = p[i].elevation + (s - p[i].station) * grade(p[i], p[i + 1]);

  // The vertical curve at interior point v, when s lies inside it.
  const auto on_curve = [&](std::size_t v) {
    const double g0 = grade(p[v - 1], p[v]);
    const double g1 = grade(p[v], p[v + 1]);
    const double change = g1 - g0;
    // Half the curve's length is radius times grade change over 2, capped at half of each
    // neighbouring stretch so that adjacent curves may touch but not overlap. Grades 0.02 and
    // -0.02 with radius 1000 give 20 if the stretches are long enough.
    const double half = std::fmin(
        std::fmin(profile.radii[v] * std::fabs(change) / 2, (p[v].station - p[v - 1].station) / 2),
        (p[v + 1].station - p[v].station) / 2);
    if (half > 0 && std::fabs(s - p[v].station) < half) {
      const double x = s - (p[v].station - half);
      // The parabola leaves the incoming grade at x = 0 and joins the outgoing one at x = 2·half.
      // In the same example the point itself is at x = 20, where the curve runs 0.04 · 400 / 80 =
      // 0.2 below it.
      z = (p[v].elevation - g0 * half) + g0 * x + change * x * x / (4 * half);
    }
  };
  // Only the curves at the two ends of this stretch can reach s; the profile's own end points have
  // none.
  if (i >= 1) on_curve(i);
  if (i + 1 <= n - 2) on_curve(i + 1);
  return z;
}

double VerticalProfile::max_grade(const VerticalProfile& profile) {
  double largest = 0;
  // The straight grades suffice, since along a curve the grade moves linearly from one neighbour's
  // to the other's and never exceeds the steeper.
  for (std::size_t k = 0; k + 1 < profile.points.size(); ++k) {
    largest = std::fmax(largest, std::fabs(grade(profile.points[k], profile.points[k + 1])));
  }
  return largest;
}

}  // namespace korvane::core
