/*
 * Builds the crossroad's heights from up to six knots: the ground at both ends, the level stretch
 * around the crossing, and the points where the ramps meet the ground. The half-length found on
 * the way is returned with the profile, so that the structure laid later matches the level
 * stretch.
 */
#include "corridors/interchanges/crossroad_profile.hpp"

#include <cmath>
#include <vector>

#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kClearance = 4.5;  // m of headroom under a structure
constexpr double kDeck = 1.8;       // m of structure depth
constexpr double kMargin = 0.5;
constexpr double kRunPerMetre = 1.8;  // m of structure along the crossroad per metre of lift
constexpr double kCdRoom = 2 * 3.0 + 0.75 + 1.5 + 3;  // a collector-distributor road each side
constexpr double kLevelBeyond = 5.0;                  // m level beyond the structure
constexpr double kRampGrade = 0.05;  // of the crossroad leaving and regaining the ground
constexpr double kCurveRadius = 1000.0;
constexpr double kSteepest = 0.08;
constexpr double kLeastKnotGap = 1.0;  // m from the ends for a knot

}  // namespace

support::Result<CrossroadProfile, CorridorError> crossroad_profile(PlanContext& ctx,
                                                                   const InterchangeCrossing& x) {
  const InterchangeSpec& spec = *x.spec;
  const double h_m = corridor_height_at(ctx, x.s);
  const double lift = kClearance + kDeck + kMargin;
  const double h_c = spec.over ? h_m + lift : h_m - lift;
  const double cd = spec.kind == InterchangeKind::Cloverleaf ? kCdRoom : 0;
  // The lift is always 6.8 m up or down, so its share is 12.24 m; with an edge of 15 m the
  // half-length is 32.24 m, or 43.49 m for a cloverleaf.
  const double ls = cd + ctx.edge + 3 + kRunPerMetre * std::fabs(h_c - h_m) + 2;
  const double a = ls + kLevelBeyond;
  const double lx = x.length;
  const auto z = [&](double t) { return crossroad_ground_point(x, t).z; };

  std::vector<core::ProfilePoint> knots{{0, z(0)}};
  const double b = x.t - a;
  // A height difference of 6.8 m at 5 % needs 136 m of ramp. The difference is taken at b, clamped
  // to the crossroad's start, while the knot takes the ground height at c1.
  const double c1 = b - std::fabs(h_c - z(std::fmax(b, 0.0))) / kRampGrade;
  // Knots too near an end are dropped, which steepens the ramp: with b at 60 m and 6.8 m to climb
  // from level ground, c1 is -76 and the grade becomes about 11 %.
  if (c1 > kLeastKnotGap) knots.push_back({c1, z(c1)});
  if (b > kLeastKnotGap) knots.push_back({b, h_c});
  if (lx - kLeastKnotGap > x.t + a) knots.push_back({x.t + a, h_c});
  const double c2 = x.t + a + std::fabs(h_c - z(std::fmin(x.t + a, lx))) / kRampGrade;
  if (lx - kLeastKnotGap > c2) knots.push_back({c2, z(c2)});
  knots.push_back({lx, z(lx)});

  auto profile = core::VerticalProfile::make(std::move(knots), kCurveRadius);
  if (!profile) return support::fail(CorridorError::from(profile.error()));
  const double steepest = core::VerticalProfile::max_grade(*profile);
  // Too steep a grade only adds a note; the profile is still returned.
  if (steepest > kSteepest) {
    ctx.plan.notes.push_back(
        support::format("{}: the crossroad climbs {:.1} % to clear the motorway; give it more room",
                        spec.name, 100 * steepest));
  }
  return CrossroadProfile{std::move(profile).value(), h_c, ls};
}

core::Point3 crossroad_point(const InterchangeCrossing& x, const CrossroadProfile& profile,
                             double t) {
  const core::Point3 p = crossroad_ground_point(x, t);
  return {p.x, p.y, core::VerticalProfile::evaluate(profile.profile, t)};
}

}  // namespace korvane::environment
