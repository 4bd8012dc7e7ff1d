/*
 * Builds curves out of other curves: one run backwards, or several chained into a composite.
 * Reversal picks a rule by shape, and a composite reverses its pieces recursively and then goes
 * through the same joint checks as a newly assembled one. A reversed curve is handed back only
 * after it has been sampled successfully. Failures travel up as GeometryError values, and the
 * first one met ends the work.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/clothoid_walk.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/overload.hpp"

namespace korvane::core {

using support::Result;

namespace {

using Made = Result<Curve, GeometryError>;

// Least horizontal extent of a reversed line, arc or clothoid.
constexpr double kLeastExtent = 1e-9;

// Not-a-number and infinite lengths are refused along with those too short, so callers may divide
// by a length that passes.
bool has_extent(double length) { return std::isfinite(length) && length > kLeastExtent; }

double heading_of(const Point3& tangent) { return std::atan2(tangent.y, tangent.x); }

Made reverse_shape(const Curve& curve, double step) {
  // std::visit needs one return type from all the handlers, hence the explicit Made on each.
  return std::visit(
      Overload{
          [](const Line3& l) -> Made {
            if (plan_distance(l.start, l.end) < kLeastExtent) {
              return support::fail(GeometryError::no_horizontal_extent());
            }
            return Curve{Line3{l.end, l.start}};
          },
          [](const Arc3& a) -> Made {
            const double length = a.horizontal_length;
            if (!has_extent(length)) return support::fail(GeometryError::no_horizontal_extent());
            // Checked before the end is evaluated, which assumes finite values.
            if (!std::isfinite(a.heading) || !std::isfinite(a.curvature) ||
                !std::isfinite(a.start.z) || !std::isfinite(a.end_z)) {
              return support::fail(GeometryError::non_finite_coordinate());
            }
            const auto at = Arc3::eval(a, length);
            // Travel at the old end is turned by half a circle. The sum is not wrapped: atan2
            // gives -π to π, so the heading lies between 0 and 2π.
            const double heading = heading_of(at.tangent) + std::numbers::pi;
            if (!std::isfinite(heading) || !std::isfinite(a.curvature) ||
                !std::isfinite(a.start.z)) {
              return support::fail(GeometryError::non_finite_coordinate());
            }
            // A left turn driven backwards is a right turn, so the curvature changes sign. An arc
            // with heading 0, curvature 0.01 and length 100 ends at heading 1 rad; reversed, it
            // starts at 1 + π with curvature -0.01 and arrives at heading π, facing back along the
            // original start.
            return Curve{Arc3{at.point, heading, -a.curvature, length, a.start.z}};
          },
          [](const Clothoid3& c) -> Made {
            const double length = c.horizontal_length;
            if (!has_extent(length)) return support::fail(GeometryError::no_horizontal_extent());
            // Checked before the end is evaluated, which assumes finite values.
            if (!std::isfinite(c.heading) || !std::isfinite(c.curvature_start) ||
                !std::isfinite(c.curvature_end) || !std::isfinite(c.start.z) ||
                !std::isfinite(c.end_z)) {
              return support::fail(GeometryError::non_finite_coordinate());
            }
            // The clothoid stores no end point, so the whole length is integrated to find where
            // the reversed one starts.
            const Point3 end = ClothoidWalk(c).advance_to(length);
            const double heading = heading_of(Clothoid3::tangent_at(c, length)) + std::numbers::pi;
            if (!std::isfinite(heading) || !std::isfinite(c.curvature_start) ||
                !std::isfinite(c.curvature_end) || !std::isfinite(c.start.z)) {
              return support::fail(GeometryError::non_finite_coordinate());
            }
            // The curvatures swap places as well as signs: 0 to 0.02 becomes -0.02 to 0. Swapping
            // without negating would bend the curve to the wrong side.
            return Curve{
                Clothoid3{end, heading, -c.curvature_end, -c.curvature_start, length, c.start.z}};
          },
          [](const Bezier3& b) -> Made {
            const std::array<Point3, 4>& p = b.control();
            // Control points in opposite order trace the same cubic with t replaced by 1 - t.
            const std::array<Point3, 4> control{p[3], p[2], p[1], p[0]};
            // Bezier3::measured requires fewer segments than this limit, so a larger count is
            // carried over without kept lengths.
            if (b.segments() >= kMaxCurvePoints) {
              return Curve{Bezier3::unmeasured(control, b.segments())};
            }
            return Curve{Bezier3::measured(control, b.segments())};
          },
          [](const Polyline3& p) -> Made {
            return Curve{Polyline3{{p.points.rbegin(), p.points.rend()}}};
          },
          [step](const CompositeCurve& c) -> Made {
            std::vector<Curve> pieces;
            pieces.reserve(c.pieces.size());
            // Both the order of the pieces and the direction of each must flip: A, B becomes
            // reversed B, reversed A, which keeps neighbours meeting at the same joint.
            for (auto piece = c.pieces.rbegin(); piece != c.pieces.rend(); ++piece) {
              auto reversed = Curve::reversed(*piece, step);
              if (!reversed) return reversed;
              pieces.push_back(std::move(reversed).value());
            }
            // Joints are tested again because the reversed ends are recomputed. An empty composite
            // fails here, and one with a single piece comes back as that piece, no longer wrapped.
            return Curve::composite(std::move(pieces));
          },
      },
      curve.shape);
}

// Refuses a joint farther apart than the composite gap, or whose gap is not a number.
Result<void, GeometryError> check_joint(const Curve& previous, const Curve& next) {
  const double gap = distance(Curve::end(previous), Curve::start(next));
  // Comparisons with not-a-number are false, so without this test such a gap would pass the limit
  // below.
  if (std::isnan(gap)) return support::fail(GeometryError::non_finite_coordinate());
  if (gap > kCompositeGap) return support::fail(GeometryError::disjoint_segments(gap));
  return {};
}

}  // namespace

Result<Curve, GeometryError> Curve::reversed(const Curve& curve, double step) {
  auto made = reverse_shape(curve, step);
  if (!made) return made;
  std::vector<CurveSample> check;
  // The samples are thrown away; what matters is whether sampling succeeds. A step that sampling
  // refuses therefore fails the reversal too. Pieces of a composite are sampled on their own first
  // and again as part of the whole.
  if (auto sampled = sample_into(*made, step, check); !sampled) {
    return support::fail(std::move(sampled).error());
  }
  return made;
}

Result<Curve, GeometryError> Curve::composite(std::vector<Curve> pieces) {
  if (pieces.empty()) return support::fail(GeometryError::too_few_points(0));
  if (pieces.size() == 1) return std::move(pieces.front());
  // Starting at 1 pairs each piece with the one before it. Finding the ends may integrate a
  // clothoid, so a joint can cost more than a comparison of stored points.
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    if (auto ok = check_joint(pieces[i - 1], pieces[i]); !ok) {
      return support::fail(std::move(ok).error());
    }
  }
  return Curve{CompositeCurve{std::move(pieces)}};
}

Result<Curve, GeometryError> Curve::join(Curve first, Curve second) {
  if (auto ok = check_joint(first, second); !ok) return support::fail(std::move(ok).error());
  // Filled by push_back because an initializer list would copy the curves rather than move them. A
  // composite passed in stays nested as one piece and is not flattened.
  std::vector<Curve> pieces;
  pieces.reserve(2);
  pieces.push_back(std::move(first));
  pieces.push_back(std::move(second));
  return Curve{CompositeCurve{std::move(pieces)}};
}

}  // namespace korvane::core
