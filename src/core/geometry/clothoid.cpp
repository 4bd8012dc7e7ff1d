/*
 * Turns a clothoid's parameters into headings, tangents and points. The heading at a station is a
 * quadratic and is evaluated directly, while x and y are integrals of its cosine and sine and are
 * summed numerically with Simpson's rule. A walk carries the position reached so far, so a list of
 * stations costs one pass along the curve, provided the stations ascend. Height is linear in
 * station and needs no integration.
 */
#include <algorithm>
#include <cmath>

#include "core/geometry/clothoid_walk.hpp"
#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "support/fault.hpp"

namespace korvane::core {

namespace {

constexpr double kIntegrationStep = 0.01;
constexpr std::uint64_t kFewestIntervals = 16;
constexpr std::uint64_t kMostIntervals = 4096;

// ½·(curvature_end − curvature_start)/L, the coefficient of s² in the heading.
double heading_rate(const Clothoid3& c) {
  // Curvature running from 0 to 0.02 over 50 m gives 0.5 * 0.02 / 50 = 0.0002, so the heading has
  // turned 0.0002 * 2500 = 0.5 rad at the end. The length must not be zero.
  return 0.5 * (c.curvature_end - c.curvature_start) / c.horizontal_length;
}

double heading_with(const Clothoid3& c, double rate, double s) {
  return c.heading + c.curvature_start * s + rate * s * s;
}

}  // namespace

std::uint64_t simpson_intervals(double ds) {
  // A stretch of 0.245 m gives 24.5, rounded up to 25 and then made even at 26. Beyond 40.96 m the
  // upper bound holds and the steps grow longer than 0.01 m.
  std::uint64_t n = to_count(std::ceil(ds / kIntegrationStep));
  n = std::clamp(n, kFewestIntervals, kMostIntervals);
  // Simpson's rule takes intervals in pairs. Both bounds are even, so adding one cannot pass the
  // upper bound.
  if (n % 2 == 1) ++n;
  return n;
}

double Clothoid3::grade(const Clothoid3& c) { return (c.end_z - c.start.z) / c.horizontal_length; }

double Clothoid3::heading_at(const Clothoid3& c, double s) {
  return heading_with(c, heading_rate(c), s);
}

Point3 Clothoid3::tangent_at(const Clothoid3& c, double s) {
  const double theta = heading_at(c, s);
  const double g = grade(c);
  const double ct = std::cos(theta);
  const double st = std::sin(theta);
  const double divisor = std::sqrt(ct * ct + st * st + g * g);
  // The squared cosine and sine sum to 1, so the divisor falls short only when the heading or
  // grade is not finite, as with a zero length.
  KORVANE_ASSERT(divisor >= kDirectionEpsilon && std::isfinite(divisor),
                 "a clothoid tangent always has a unit horizontal part");
  return Point3{ct, st, g} / divisor;
}

// The clothoid is held by reference and must outlive the walk.
ClothoidWalk::ClothoidWalk(const Clothoid3& clothoid)
    : clothoid_(clothoid),
      x_(clothoid.start.x),
      y_(clothoid.start.y),
      rate_(heading_rate(clothoid)),
      grade_(Clothoid3::grade(clothoid)) {}

Point3 ClothoidWalk::advance_to(double s) {
  const double ds = s - station_;
  if (ds > 0) {
    const std::uint64_t n = simpson_intervals(ds);
    const double h = ds / static_cast<double>(n);
    // Simpson's weights 1, 4, 2, 4, …, 2, 4, 1: the ends, the odd and the even inner points
    // are summed apart and weighted once.
    const auto at = [&](std::uint64_t i) {
      return heading_with(clothoid_, rate_, station_ + static_cast<double>(i) * h);
    };
    const double first = at(0);
    const double last = at(n);
    double odd_x = 0, odd_y = 0, even_x = 0, even_y = 0;
    for (std::uint64_t i = 1; i < n; i += 2) {
      const double theta = at(i);
      odd_x += std::cos(theta);
      odd_y += std::sin(theta);
    }
    for (std::uint64_t i = 2; i < n; i += 2) {
      const double theta = at(i);
      even_x += std::cos(theta);
      even_y += std::sin(theta);
    }
    const double sum_x = std::cos(first) + std::cos(last) + 4 * odd_x + 2 * even_x;
    const double sum_y = std::sin(first) + std::sin(last) + 4 * odd_y + 2 * even_y;
    x_ += (h / 3) * sum_x;
    y_ += (h / 3) * sum_y;
    station_ = s;
  }
  // Height comes from s itself, so a station at or before the last one keeps the old x and y but
  // gets its own z.
  return Point3{x_, y_, clothoid_.start.z + s * grade_};
}

std::vector<Point3> Clothoid3::points_at(const Clothoid3& clothoid,
                                         std::span<const double> stations) {
  std::vector<Point3> points;
  points.reserve(stations.size());
  ClothoidWalk walk(clothoid);
  for (const double s : stations) points.push_back(walk.advance_to(s));
  return points;
}

}  // namespace korvane::core
