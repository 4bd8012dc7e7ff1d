/*
 * Turns the drawn vertices of a centre line into evenly spaced samples with headings. The bends
 * are first rounded by arcs tangent to both legs, with straights between them; the pieces are then
 * joined into one curve and walked from start to end. Heights are dropped on the way. A bend that
 * is too tight only adds a note, while repeated points, unusable arcs and excessive length end the
 * work with a refusal.
 */
#include "corridors/plan/centre_line.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using core::Curve;
using core::GeometryError;
using core::Point3;

namespace {

constexpr double kShortestLeg = 1e-9;
constexpr double kShortestStraight = 1e-6;
constexpr double kLeastDeflection = 1e-4;  // rad
constexpr double kShortestArc = 1e-9;
constexpr double kSampleStep = 5.0;

Point3 plan(const Point3& p) { return {p.x, p.y, 0}; }

using Pieces = std::vector<Curve>;

// Leaves out slivers, such as the rounding remainder where two arcs meet in the middle of a leg.
void add_straight(Pieces& pieces, const Point3& from, const Point3& to) {
  if (core::plan_distance(from, to) > kShortestStraight) {
    pieces.push_back(Curve{core::Line3{from, to}});
  }
}

// The pieces of the centre line in plan, or the first refusal met on the walk.
support::Result<Pieces, CorridorError> lay_pieces(std::span<const Point3> vertices,
                                                  double min_radius,
                                                  std::vector<std::string>& notes) {
  const auto check_leg = [&](std::size_t k) -> support::Result<void, CorridorError> {
    const double length = core::plan_distance(vertices[k], vertices[k + 1]);
    // Written as a negation so that a NaN length is refused here too.
    if (!(length > kShortestLeg)) return support::fail(CorridorError::repeated_point());
    if (!std::isfinite(length)) return support::fail(CorridorError::centre_too_long());
    return {};
  };
  Pieces pieces;
  if (vertices.size() < 2) return pieces;
  // Legs are checked as the walk reaches them: both legs of a vertex before its arc.
  if (auto ok = check_leg(0); !ok) return support::fail(std::move(ok).error());
  // Where the line laid so far stops; the next straight starts from it.
  Point3 previous_end = plan(vertices[0]);
  for (std::size_t k = 1; k + 1 < vertices.size(); ++k) {
    if (auto ok = check_leg(k); !ok) return support::fail(std::move(ok).error());
    const Point3 p = plan(vertices[k]);
    const Point3 v = p - plan(vertices[k - 1]);
    const Point3 w = plan(vertices[k + 1]) - p;
    const double v_length = std::hypot(v.x, v.y);
    const double w_length = std::hypot(w.x, w.y);
    const Point3 u1 = v / v_length;
    const Point3 u2 = w / w_length;
    // The cross and dot products give a signed turn, positive to the left.
    const double deflection =
        std::atan2(u1.x * u2.y - u1.y * u2.x, std::clamp(u1.x * u2.x + u1.y * u2.y, -1.0, 1.0));
    // A vertex on a straight line needs this way out: its arc would have no length and be refused
    // below. The vertex stays as a joint between two straights.
    if (std::fabs(deflection) < kLeastDeflection) {
      add_straight(pieces, previous_end, p);
      previous_end = p;
      continue;
    }
    const double half_turn = std::fabs(deflection) / 2;
    // The arc takes radius * tan(half_turn) of each leg, and the cap holds that to half the
    // shorter one, so arcs at neighbouring vertices cannot overlap. For a right-angle bend with
    // legs of 400 and 600 m and a minimum of 500 m, the wish is 750 m but the cap gives 200 m,
    // which is noted and still built.
    const double radius = std::fmin(1.5 * min_radius,
                                    std::fmin(v_length / 2, w_length / 2) / std::tan(half_turn));
    // The small margin keeps rounding from noting a bend that just meets the minimum.
    if (radius < min_radius - 1e-6) {
      notes.push_back(support::format(
          "a bend of the centre line at ({:.0}, {:.0}) has a radius of {:.0} m, under the {:.0} "
          "m the design speed asks for",
          p.x, p.y, radius, min_radius));
    }
    const Point3 tangent_point = p - std::tan(half_turn) * radius * u1;
    add_straight(pieces, previous_end, tangent_point);
    const double arc_length = std::fabs(deflection) * radius;
    const double curvature = std::copysign(1.0, deflection) / radius;
    const double heading = std::atan2(u1.y, u1.x);
    // A line that doubles straight back ends here: the tangent of nearly a quarter circle is huge,
    // so the radius and the arc shrink to almost nothing.
    if (!(arc_length > kShortestArc) || !std::isfinite(arc_length)) {
      return support::fail(CorridorError::from(GeometryError::no_horizontal_extent()));
    }
    if (!std::isfinite(curvature) || !std::isfinite(heading)) {
      return support::fail(CorridorError::from(GeometryError::non_finite_coordinate()));
    }
    const core::Arc3 arc{tangent_point, heading, curvature, arc_length, 0};
    pieces.push_back(Curve{arc});
    // Read back from the arc itself, so the next straight starts exactly where the arc ends.
    previous_end = Curve::end(pieces.back());
  }
  add_straight(pieces, previous_end, plan(vertices.back()));
  return pieces;
}

}  // namespace

support::Result<SampledLine, CorridorError> sample_centre_line(std::span<const Point3> vertices,
                                                               double min_radius,
                                                               std::vector<std::string>& notes) {
  auto laid = lay_pieces(vertices, min_radius, notes);
  if (!laid) return support::fail(std::move(laid).error());
  auto curve = Curve::composite(std::move(laid).value());
  if (!curve) return support::fail(CorridorError::from(curve.error()));
  const Curve& whole = curve.value();
  // The joined curve may be a single piece and not a composite; the span lets the walk below treat
  // both alike. It points into the curve, which must stay alive.
  const std::span<const Curve> pieces =
      whole.kind() == Curve::Kind::Composite
          ? std::span<const Curve>(std::get<core::CompositeCurve>(whole.shape).pieces)
          : std::span<const Curve>(&whole, 1);

  const double length = Curve::length(whole);
  // Rounding up keeps the spacing at 5 m or less: 12 m gives 3 steps, with samples at 0, 4, 8 and
  // 12.
  const std::uint64_t steps =
      std::max<std::uint64_t>(core::to_count(std::ceil(length / kSampleStep)), 1);
  if (!std::isfinite(length) || steps > core::kMaxCurvePoints) {
    return support::fail(CorridorError::centre_too_long());
  }

  SampledLine line;
  line.samples.reserve(steps + 1);
  std::size_t piece = 0;
  double piece_start = 0;
  double piece_length = Curve::length(pieces[0]);
  for (std::uint64_t k = 0; k <= steps; ++k) {
    // The last sample takes the length itself, so rounding cannot put it short of the end or past
    // it.
    const double s =
        k == steps ? length : static_cast<double>(k) * length / static_cast<double>(steps);
    // Stations only grow, so the walk never steps back. A sample right on a joint stays with the
    // earlier piece, and the last piece is never left.
    while (piece + 1 < pieces.size() && piece_start + piece_length < s) {
      piece_start += piece_length;
      piece_length = Curve::length(pieces[++piece]);
    }
    auto at = Curve::sample_at(pieces[piece], s - piece_start, kSampleStep);
    if (!at) return support::fail(CorridorError::from(at.error()));
    // The heading lies between -pi and pi and may jump between neighbouring samples, so
    // differences of it need wrapping.
    line.samples.push_back(
        {s, at->point.x, at->point.y, std::atan2(at->tangent.y, at->tangent.x)});
  }
  return line;
}

}  // namespace korvane::environment
