/*
 * Builds and measures cubic Bezier curves in plan. The parameter range is cut into equal segments,
 * whose count make() chooses, and each segment's horizontal length comes from numerical
 * integration. A measured curve keeps those lengths and their total, while an unmeasured one works
 * them out on each request through the same measure_segment, so both kinds answer alike.
 */
#include <algorithm>
#include <cmath>

#include "core/geometry/bezier_derivative.hpp"
#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "support/fault.hpp"

namespace korvane::core {

using support::Result;

namespace {

constexpr double kTurnPerSegment = 0.08726646259971647;  // 5°
constexpr std::uint64_t kFewestSegments = 8;
constexpr double kParameterNudge = 1e-6;

// 8-point Gauss–Legendre rule on [-1, 1].
constexpr double kNodes[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290,
                              -0.1834346424956498, 0.1834346424956498,  0.5255324099163290,
                              0.7966664774136267,  0.9602898564975363};
// Each weight belongs to the node at the same index; together they sum to 2, the width of [-1, 1].
constexpr double kWeights[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873,
                                0.3626837833783620, 0.3626837833783620, 0.3137066458778873,
                                0.2223810344533745, 0.1012285362903763};

// The direction of a control-polygon leg, when it has one.
std::optional<Point3> leg_direction(const Point3& from, const Point3& to) {
  const Point3 v = to - from;
  const double length = norm(v);
  // Written as a negation so that NaN counts as no direction; the second test catches a length
  // that overflowed.
  if (!(length >= kDirectionEpsilon) || !std::isfinite(length)) return std::nullopt;
  return v / length;
}

// Integrates horizontal speed over [a, b] by mapping the nodes from [-1, 1] to it, hence the final
// factor `half`. The z part is left out, so climbing adds no length.
double plan_length_of(const std::array<Point3, 4>& control, double a, double b) {
  const double half = (b - a) / 2;
  const double mid = (a + b) / 2;
  double sum = 0;
  for (int k = 0; k < 8; ++k) {
    const Point3 d = bezier_derivative(control, mid + half * kNodes[k]);
    sum += kWeights[k] * std::sqrt(d.x * d.x + d.y * d.y);
  }
  return half * sum;
}

// With 8 segments, segment 2 covers parameters 0.25 to 0.375.
double measure_segment(const std::array<Point3, 4>& control, std::uint32_t segments,
                       std::uint32_t i) {
  const double count = static_cast<double>(segments);
  return plan_length_of(control, static_cast<double>(i) / count,
                        static_cast<double>(i + 1) / count);
}

}  // namespace

Result<Bezier3, GeometryError> Bezier3::make(const Point3& p0, const Point3& p1, const Point3& p2,
                                             const Point3& p3, double step) {
  if (!is_finite(p0) || !is_finite(p1) || !is_finite(p2) || !is_finite(p3)) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  const double polygon = distance(p0, p1) + distance(p1, p2) + distance(p2, p3);
  double turn = 0;
  const auto u = leg_direction(p0, p1);
  const auto v = leg_direction(p2, p3);
  // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp. If
  // either end leg is too short to have a direction, the turn stays 0 and length or the minimum
  // decides.
  if (u && v) turn = std::acos(std::clamp(dot(*u, *v), -1.0, 1.0));
  const std::uint64_t by_turn = to_count(std::ceil(turn / kTurnPerSegment));
  const std::uint64_t by_length = to_count(std::ceil(polygon / step));
  // The largest demand wins: end legs 92° apart ask for 19 segments, a 30 m polygon at step 2 asks
  // for 15, so 19 are used.
  const std::uint64_t segments = std::max({by_turn, by_length, kFewestSegments});
  // A curve of n segments has n + 1 points, so n equal to the limit is already too many. The test
  // also has to come before the narrowing cast below.
  if (segments >= kMaxCurvePoints) {
    return support::fail(GeometryError::too_many_points(plus_one(segments)));
  }
  return measured({p0, p1, p2, p3}, static_cast<std::uint32_t>(segments));
}

// Fills one length per segment and sums them in index order, the order length() uses for an
// unmeasured curve.
Bezier3 Bezier3::measured(const std::array<Point3, 4>& control, std::uint32_t segments) {
  KORVANE_ASSERT(segments < kMaxCurvePoints, "a Bezier measured has fewer segments than a curve's most points");
  return Bezier3(Block::make(segments, [&](std::span<double> lengths) {
    Shape shape{control, segments, true, 0};
    for (std::uint32_t i = 0; i < segments; ++i) {
      lengths[i] = measure_segment(control, segments, i);
      shape.total += lengths[i];
    }
    return shape;
  }));
}

// Keeps no lengths, and its total of 0 is only a filler: read the length through length(), which
// checks the measured flag.
Bezier3 Bezier3::unmeasured(const std::array<Point3, 4>& control, std::uint32_t segments) {
  return Bezier3(
      Block::make(0, [&](std::span<double>) { return Shape{control, segments, false, 0}; }));
}

// Empty for an unmeasured curve; segment_lengths() gives the full list for either kind.
std::span<const double> Bezier3::kept_lengths(const Bezier3& bezier) {
  return bezier.shape_.items();
}

// `i` must be below the segment count; it is not checked here.
double Bezier3::segment_length(const Bezier3& bezier, std::uint32_t i) {
  if (bezier.shape_.head().measured) return bezier.shape_.items()[i];
  return measure_segment(bezier.control(), bezier.segments(), i);
}

double Bezier3::length(const Bezier3& bezier) {
  if (bezier.shape_.head().measured) return bezier.shape_.head().total;
  double total = 0;
  for (std::uint32_t i = 0; i < bezier.segments(); ++i) {
    total += measure_segment(bezier.control(), bezier.segments(), i);
  }
  return total;
}

double Bezier3::plan_length(const Bezier3& bezier, double a, double b) {
  return plan_length_of(bezier.control(), a, b);
}

std::vector<double> Bezier3::segment_lengths(const Bezier3& bezier) {
  if (bezier.shape_.head().measured) {
    const std::span<const double> kept = bezier.shape_.items();
    return {kept.begin(), kept.end()};
  }
  std::vector<double> lengths(bezier.segments());
  for (std::uint32_t i = 0; i < bezier.segments(); ++i) {
    lengths[i] = measure_segment(bezier.control(), bezier.segments(), i);
  }
  return lengths;
}

// The derivative vanishes where control points coincide, as at t = 0 when p0 equals p1, so a
// parameter slightly to either side is tried. At t = 1 the forward nudge clamps back to 1 and the
// backward one decides. The result is empty when all three attempts fail.
std::optional<Point3> Bezier3::tangent_at(const Bezier3& bezier, double t) {
  const auto try_at = [&](double u) {
    return unit(bezier_derivative(bezier.control(), std::clamp(u, 0.0, 1.0)));
  };
  if (auto d = try_at(t)) return d;
  if (auto d = try_at(t + kParameterNudge)) return d;
  return try_at(t - kParameterNudge);
}

// The four weights sum to 1, and t = 0 and t = 1 give the end control points. Unlike in
// tangent_at, t is not clamped.
Point3 Bezier3::point_at(const Bezier3& bezier, double t) {
  const auto& p = bezier.control();
  const double mt = 1 - t;
  const double b0 = mt * mt * mt;
  const double b1 = 3 * mt * mt * t;
  const double b2 = 3 * mt * t * t;
  const double b3 = t * t * t;
  return b0 * p[0] + b1 * p[1] + b2 * p[2] + b3 * p[3];
}

}  // namespace korvane::core
