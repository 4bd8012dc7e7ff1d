/*
 * Builds height profiles of at most two knots and reads them back at a station. The builders
 * refuse values that are not finite and reduce a profile lying on the surface to no knots, which
 * reading answers with zeros. Reading relies on knots in ascending station order.
 */
#include "core/geometry/lane_height.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::core {

using support::Result;

namespace {

// Heights smaller than this in magnitude are the surface itself.
constexpr double kOnSurface = 1e-12;

bool on_surface(double h) { return std::fabs(h) < kOnSurface; }

}  // namespace

Result<LaneHeight, GeometryError> LaneHeight::constant(double inner, double outer) {
  if (!std::isfinite(inner) || !std::isfinite(outer)) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  if (on_surface(inner) && on_surface(outer)) return LaneHeight{};
  // One knot is enough: at() clamps on both sides of it, so its station 0 has no effect on the
  // heights.
  return LaneHeight{{HeightKnot{0, inner, outer}}};
}

Result<LaneHeight, GeometryError> LaneHeight::between(double s0, double s1, double inner0,
                                                      double outer0, double inner1,
                                                      double outer1) {
  for (const double v : {s0, s1, inner0, outer0, inner1, outer1}) {
    if (!std::isfinite(v)) return support::fail(GeometryError::non_finite_coordinate());
  }
  if (on_surface(inner0) && on_surface(outer0) && on_surface(inner1) && on_surface(outer1)) {
    return LaneHeight{};
  }
  HeightKnot a{s0, inner0, outer0};
  HeightKnot b{s1, inner1, outer1};
  // Stations may come in either order; each pair of heights moves with its station.
  if (s1 < s0) std::swap(a, b);
  return LaneHeight{{a, b}};
}

InnerOuter LaneHeight::at(const LaneHeight& profile, double s) {
  const auto& knots = profile.knots;
  if (knots.empty()) return {};
  if (s <= knots.front().station) return {knots.front().inner, knots.front().outer};
  if (s >= knots.back().station) return {knots.back().inner, knots.back().outer};
  std::size_t i = 0;
  if (!std::isnan(s)) {
    // Finds the first knot strictly past s, so with knots at 0, 10 and 20, s = 10 takes the piece
    // from 10 to 20.
    const auto after = std::upper_bound(
        knots.begin(), knots.end(), s,
        [](double value, const HeightKnot& knot) { return value < knot.station; });
    if (after != knots.begin()) i = static_cast<std::size_t>(after - knots.begin()) - 1;
  }
  i = std::min(i, knots.size() - 2);
  const HeightKnot& a = knots[i];
  const HeightKnot& b = knots[i + 1];
  const double ds = b.station - a.station;
  // Knots can be filled in directly, so a pair out of order is possible; this keeps the division
  // below from a zero or negative length.
  if (ds <= 0) return {b.inner, b.outer};
  // Between inner heights 0 at station 100 and 0.2 at 200, s = 150 gives u = 0.5 and a height of
  // 0.1.
  const double u = (s - a.station) / ds;
  return {a.inner + (b.inner - a.inner) * u, a.outer + (b.outer - a.outer) * u};
}

}  // namespace korvane::core
