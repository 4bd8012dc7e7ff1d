/*
 * Lays out the centre line of a haul road into an open pit. Once the pit and the request pass
 * their checks, the spiral is stepped from rim to floor; the approach comes after it in the code,
 * though before it in the result, because it is built from the spiral's first point and tangent.
 * All plan work is done in the pit's own axes and turned into the map frame at the end. A failure
 * gives an error and no points.
 */
#include "environment/sites/pit_ramp.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "environment/sites/part_limits.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kSteepestGrade = 0.25;
constexpr double kLongestApproach = 1000.0;
constexpr double kAngleStep = 0.002;  // radians of parameter angle per spiral step
constexpr double kMostTurn = 8 * std::numbers::pi;
// The turn limit counted in steps as well: a start angle so large that one step no longer
// changes it would otherwise never turn.
constexpr int kMostSteps = static_cast<int>(kMostTurn / kAngleStep) + 2;
constexpr double kEaseLength = 40.0;  // m of path over which the road eases off the rim
constexpr double kKeepEvery = 4.0;    // m of path between kept points
constexpr double kCrowding = 2.0;     // m: a kept point this close to the floor point is dropped
constexpr double kInnerRadius = 4.0;  // m: least radius of the road's inner edge
constexpr double kApproachClearance = 35.0;  // m outside the road's outer edge
constexpr double kApproachPitch = 5.0;       // m per approach point

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

EnvironmentError refusal(std::string text) {
  return EnvironmentError::message_text(std::move(text));
}

// The ranges are written as a negated "inside" test so that a NaN, which fails any ordered
// comparison, is refused too.
support::Result<void, EnvironmentError> check_ramp(const RampRequest& ramp) {
  if (!(ramp.grade > 0 && ramp.grade <= kSteepestGrade)) {
    return support::fail(
        refusal(support::format("a ramp at grade {} is not one a haul truck climbs", ramp.grade)));
  }
  if (!(ramp.width > 0) || !std::isfinite(ramp.width)) {
    return support::fail(refusal(support::format("a ramp of width {} m", ramp.width)));
  }
  if (!(ramp.approach >= 0 && ramp.approach <= kLongestApproach)) {
    return support::fail(
        refusal(support::format("an approach of {} m: it runs along the rim, between 0 and {} m",
                                ramp.approach, kLongestApproach)));
  }
  if (!std::isfinite(ramp.start)) {
    return support::fail(refusal(support::format("a ramp starting at {} degrees", ramp.start)));
  }
  return {};
}

// Plan position in the pit's own axes, before heading and centre are applied; z is already a map
// height.
struct LocalPoint {
  double x;
  double y;
  double z;
};

}  // namespace

support::Result<std::vector<core::Point3>, EnvironmentError> pit_ramp(const PitSpec& pit,
                                                                      const RampRequest& ramp) {
  if (auto checked = check_pit(pit, kAddedPartSpacing); !checked) {
    return support::fail(std::move(checked).error());
  }
  if (auto checked = check_ramp(ramp); !checked) return support::fail(std::move(checked).error());

  const double a = pit.floor_length / 2;
  const double b = pit.floor_width / 2;
  const double depth = pit_depth(pit);
  const double floor = pit_floor_height(pit);
  const double rim = pit_rim_offset(pit);
  const double half_width = ramp.width / 2;
  const double sigma = ramp.clockwise ? -1.0 : 1.0;
  const double theta0 = ramp.start * std::numbers::pi / 180.0;
  const double top = pit.centre.z;
  // Least radius of curvature of the floor ellipse. An offset d adds d to it, so least_offset
  // holds the inner edge at 4 m or more: a = 100, b = 50 and a 21 m road give 25, then 4 + 10.5 -
  // 25 = -10.5.
  const double tightest = std::min(a * a / b, b * b / a);
  const double least_offset = kInnerRadius + half_width - tightest;

  const core::PlanPoint p0 = offset_ellipse_point(a, b, theta0, rim - half_width);
  std::vector<LocalPoint> spiral{{p0.x, p0.y, top}};
  double s = 0;
  double acc = 0;
  double theta = theta0;
  core::PlanPoint previous = p0;
  for (int step = 1;; ++step) {
    const double ta = clamp01(s / kEaseLength);
    const double td = clamp01((depth - ramp.grade * s) / depth);
    // Eases from a steady offset to one whose outer edge, rim * td, shrinks with the depth left.
    // With rim 30, half width 10.5, depth 30 and grade 0.1, s = 20 gives weight 0.5 and td 0.933,
    // so d is midway between 19.5 and 17.5.
    double d = (rim - half_width) +
               ta * ta * (3 - 2 * ta) * ((rim * td - half_width) - (rim - half_width));
    d = std::max(d, least_offset);
    theta = theta + kAngleStep * sigma;
    const core::PlanPoint p = offset_ellipse_point(a, b, theta, d);
    const double length = std::hypot(p.x - previous.x, p.y - previous.y);
    s = s + length;
    acc = acc + length;
    const double z = top - ramp.grade * s;
    // The last point is set to the exact floor height. A kept point less than 2 m behind it goes,
    // but the size test saves the rim point.
    if (z <= floor) {
      if (acc < kCrowding && spiral.size() > 1) spiral.pop_back();
      spiral.push_back({p.x, p.y, floor});
      break;
    }
    if (acc >= kKeepEvery) {
      spiral.push_back({p.x, p.y, z});
      acc = 0;
    }
    // Tested after the floor, so a ramp that arrives on its last step still counts. The turn limit
    // normally trips at step 12567, one before the step limit.
    if (std::abs(theta - theta0) > kMostTurn || step >= kMostSteps) {
      return support::fail(refusal(support::format(
          "a ramp at grade {} cannot reach a floor {} m down in four turns of the pit; make it "
          "steeper or the pit shallower",
          ramp.grade, depth)));
    }
    previous = p;
  }

  std::vector<LocalPoint> local;
  if (ramp.approach > 0) {
    // Unit tangent and outward normal of the ellipse at theta0. The tangent points
    // counter-clockwise; sigma turns it to the direction of travel.
    const double h = std::hypot(b * std::cos(theta0), a * std::sin(theta0));
    const double u = a * std::sin(theta0) / h;
    const double v = b * std::cos(theta0) / h;
    const core::PlanPoint tangent{-u, v};
    const core::PlanPoint normal{v, u};
    const double back = sigma * ramp.approach;
    const double out = half_width + kApproachClearance;
    const core::PlanPoint q0{p0.x - back * tangent.x + out * normal.x,
                             p0.y - back * tangent.y + out * normal.y};
    // Control point of a quadratic Bezier curve. Lying on the tangent through p0, it makes the
    // approach meet the spiral without a kink.
    const core::PlanPoint control{p0.x - sigma * (ramp.approach / 2) * tangent.x,
                                  p0.y - sigma * (ramp.approach / 2) * tangent.y};
    const int m = std::max(static_cast<int>(std::ceil(ramp.approach / kApproachPitch)), 2);
    local.reserve(static_cast<std::size_t>(m) + spiral.size());
    // Stops short of t = 1, which is p0, since the spiral already begins there. An 80 m approach
    // gives 16 points.
    for (int j = 0; j < m; ++j) {
      const double t = static_cast<double>(j) / m;
      const double w0 = (1 - t) * (1 - t);
      const double w1 = 2 * t * (1 - t);
      const double w2 = t * t;
      local.push_back(
          {w0 * q0.x + w1 * control.x + w2 * p0.x, w0 * q0.y + w1 * control.y + w2 * p0.y, top});
    }
  }
  local.insert(local.end(), spiral.begin(), spiral.end());

  const double c = std::cos(pit.heading);
  const double sn = std::sin(pit.heading);
  std::vector<core::Point3> points;
  points.reserve(local.size());
  for (const LocalPoint& p : local) {
    points.push_back({p.x * c - p.y * sn + pit.centre.x, p.x * sn + p.y * c + pit.centre.y, p.z});
  }
  return points;
}

}  // namespace korvane::environment
