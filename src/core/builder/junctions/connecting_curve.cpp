// A connecting road's Bezier: handles a third of the ends' distance long where its lane runs
// forward and clear of its width on that curve, else the fairest handle lengths on which it
// does, a longer handle only where no usual one serves; none longer than a turn needs.
#include "core/builder/junctions/connecting_curve.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/geometry/bezier_derivative.hpp"
#include "core/geometry/line_turns.hpp"
#include "core/map/connecting_lane.hpp"

namespace korvane::core {

namespace {

// The handle lengths tried when a third of the distance does not serve, as fractions of the
// larger of the ends' distance and the lane's width, from short handles (a tight S between
// close ends) to long ones (a wide loop round to an end behind); the last kLongerHandles only
// where no pair of the others leaves the lane room (a loop wide enough for a lane that turns
// round close beside its start).
constexpr double kHandleFactors[] = {0.02, 0.03,    0.04, 0.05, 0.07, 0.1,  0.13, 0.17,
                                     0.22, 0.28,    1.0 / 3, 0.4, 0.5, 0.65, 0.8, 1.0,
                                     1.25, 1.6,     2.0,  2.5,  3.2, 4.0, 5.0,  6.5,
                                     8.0,  10.0,    13.0, 16.0, 20.0, 25.0};
constexpr std::size_t kLongerHandles = 4;
// How many handle lengths the finer net tries, in even ratios from the shortest factor's to
// the longest a lane may run.
constexpr std::size_t kFinerHandles = 32;

// Parameter steps the curve is measured over, besides the points where its speed is least.
constexpr std::size_t kMeasureSteps = 256;
// Bisection steps to the parameter where the speed is least.
constexpr int kBisections = 48;
// How much the tangent may turn over a measuring step beyond what the lane's half width allows
// over the step's chord (the arc is a little longer than its chord).
constexpr double kTurnAllowance = 1.01;
// The most a lane's centre line turns from one of its samples to the next (80 degrees: short of
// turning back, which is more than 90), and the shortest step between samples counted for it:
// closer ones stand for one point.
constexpr double kMostSampleTurn = 1.3962634015954636;
constexpr double kShortestStep = 0.01;
// Where no other curve serves a walkway, its first one is still kept while its centre line
// turns by no more than a right angle from one sample to the next: it does not run back there.
constexpr double kRightAngle = 1.5707963267948966;
// A curve whose plan speed falls below this share of its control polygon's size has stopped.
constexpr double kStopped = 1e-9;

Point3 plan_of(const Point3& p) { return {p.x, p.y, 0}; }

Point3 second_derivative(const std::array<Point3, 4>& p, double t) {
  return 6 * (1 - t) * (p[2] - 2 * p[1] + p[0]) + 6 * t * (p[3] - 2 * p[2] + p[1]);
}

// The curve at one parameter, in plan: its point, velocity and curvature.
struct Probe {
  double t;
  Point3 point;
  Point3 velocity;
  double curvature;
};

Probe probe_at(const Bezier3& bezier, double t) {
  const std::array<Point3, 4>& c = bezier.control();
  const Point3 v = plan_of(bezier_derivative(c, t));
  const Point3 a = plan_of(second_derivative(c, t));
  const double speed = std::hypot(v.x, v.y);
  const double curvature = std::fabs(plan_cross(v, a)) / (speed * speed * speed);
  return {t, plan_of(Bezier3::point_at(bezier, t)), v, curvature};
}

// Whether the plan speed's square falls at t.
bool falling(const std::array<Point3, 4>& c, double t) {
  return plan_dot(bezier_derivative(c, t), second_derivative(c, t)) < 0;
}

// Where the speed is least strictly inside (t0, t1), whose ends `falling` has been asked of:
// the plan speed's square falls at t0 and rises at t1.
double slowest_between(const std::array<Point3, 4>& c, double t0, double t1) {
  for (int i = 0; i < kBisections; ++i) {
    const double mid = (t0 + t1) / 2;
    (falling(c, mid) ? t0 : t1) = mid;
  }
  return (t0 + t1) / 2;
}

// Whether the lane's centre line, as sampled at the Bezier's own parameter steps, turns by at
// most `most` from one step of at least kShortestStep to the next.
bool samples_turn_gently(const Bezier3& bezier, double most = kMostSampleTurn) {
  const std::uint32_t n = bezier.segments();
  std::vector<Point3> samples;
  samples.reserve(n + 1);
  for (std::uint32_t i = 0; i <= n; ++i) {
    samples.push_back(Bezier3::point_at(bezier, static_cast<double>(i) / n));
  }
  const auto sharpest = sharpest_line_turn(samples, kShortestStep);
  return !sharpest || sharpest->angle <= most;
}

double control_size(const std::array<Point3, 4>& c) {
  return distance(c[0], c[1]) + distance(c[1], c[2]) + distance(c[2], c[3]);
}

// A curve on which the lane runs forward, measured at kMeasureSteps parameter steps and where
// its speed is least between them, with its plan stations. None where its centre line stops
// or turns back (a cusp: its speed falls below kStopped of the control polygon's size) or has
// no length.
struct Measured {
  std::vector<Probe> probes;
  std::vector<double> stations;
};

std::optional<Measured> measured(const Bezier3& bezier) {
  const std::array<Point3, 4>& c = bezier.control();
  const double slowest = control_size(c) * kStopped;
  Measured m;
  m.probes.reserve(kMeasureSteps + 8);
  bool was_falling = false;
  for (std::size_t j = 0; j <= kMeasureSteps; ++j) {
    const double t = static_cast<double>(j) / kMeasureSteps;
    const bool falls = falling(c, t);
    if (j > 0 && was_falling && !falls) {
      m.probes.push_back(probe_at(bezier, slowest_between(c, m.probes.back().t, t)));
    }
    was_falling = falls;
    m.probes.push_back(probe_at(bezier, t));
  }
  for (const Probe& p : m.probes) {
    if (!(std::hypot(p.velocity.x, p.velocity.y) > slowest)) return std::nullopt;
  }
  m.stations.assign(m.probes.size(), 0.0);
  for (std::size_t j = 1; j < m.probes.size(); ++j) {
    m.stations[j] = m.stations[j - 1] + plan_distance(m.probes[j - 1].point, m.probes[j].point);
  }
  if (!(m.stations.back() > 0)) return std::nullopt;
  return m;
}

// How far the plan steps between the control points all lead along the way from the first to
// the last, the least of the three, where that shows the lane running forward on the curve as
// `measured` would find it: where they all lead along that way u by more than twice kStopped of
// the polygon's size, the velocity, a weighted mean of them, leads along u by that much
// everywhere (the rounding of a probe's speed far short of the margin), and a curve whose ends
// lie apart has length. None says nothing.
std::optional<double> forward_lead(const std::array<Point3, 4>& c) {
  const Point3 way = plan_of(c[3] - c[0]);
  const double apart = std::hypot(way.x, way.y);
  if (!(apart > 0)) return std::nullopt;
  const Point3 u{way.x / apart, way.y / apart, 0};
  const double least =
      std::min({plan_dot(u, c[1] - c[0]), plan_dot(u, c[2] - c[1]), plan_dot(u, c[3] - c[2])});
  if (!(3 * least > 2 * kStopped * control_size(c))) return std::nullopt;
  return least;
}

bool runs_forward(const Bezier3& bezier) {
  return forward_lead(bezier.control()).has_value() || measured(bezier).has_value();
}

// Whether a lane at most `half_width` wide either side runs clear on the curve (as `fit_of`
// finds), told from the control points alone where they show it: where the steps between them
// all lead along one way by at least `least`, the plan speed is at least 3 least everywhere,
// and the plan acceleration, between 6 times the two second differences, at most 6 times the
// larger; so the curvature is at most 6 dd / (3 least)^2 everywhere. False says nothing.
bool surely_clear(const std::array<Point3, 4>& c, double half_width) {
  const auto lead = forward_lead(c);
  if (!lead) return false;
  const double least = *lead;
  const Point3 first = plan_of(c[2] - 2 * c[1] + c[0]);
  const Point3 second = plan_of(c[3] - 2 * c[2] + c[1]);
  const double bend = std::max(std::hypot(first.x, first.y), std::hypot(second.x, second.y));
  return 6 * bend * half_width <= 9 * least * least;
}

// How a lane of the given widths at its ends runs on a curve where it runs forward (as
// `measured`): clear when no bend is tighter than its half width, so that its inner edge runs
// forward too; and the curve's bending against its length (the integral of its squared
// curvature, plus its length over the square of `reach`), which the fairest curve has least
// of: neither a tight turn nor a wide detour. Nothing clear where it does not run forward.
struct Fit {
  bool clear = false;
  double bending = 0;
  double length = 0;
};

Fit fit_of(const Bezier3& bezier, double from_width, double to_width, double reach) {
  const auto m = measured(bezier);
  if (!m) return {};
  const std::vector<Probe>& probes = m->probes;
  const std::vector<double>& stations = m->stations;
  const double length = stations.back();
  const auto half_width = [&](std::size_t j) {
    return (from_width + (to_width - from_width) * (stations[j] / length)) / 2;
  };
  Fit fit{true, length / (reach * reach), length};
  for (std::size_t j = 0; j < probes.size(); ++j) {
    const Probe& p = probes[j];
    if (!(p.curvature * half_width(j) <= 1)) fit.clear = false;
    if (j == 0) continue;
    // Between two probes the tangent turns no more than the tightest bend allowed turns it
    // over the chord.
    const Probe& q = probes[j - 1];
    const double chord = stations[j] - stations[j - 1];
    const double room = std::min(half_width(j), half_width(j - 1));
    if (plan_angle(q.velocity, p.velocity) > kTurnAllowance * chord / room) fit.clear = false;
    fit.bending += (q.curvature * q.curvature + p.curvature * p.curvature) / 2 * chord;
  }
  return fit;
}

}  // namespace

support::Result<std::optional<Bezier3>, GeometryError> connecting_bezier(const ConnectingEnds& ends,
                                                                          double step) {
  const Point3& p0 = ends.from;
  const Point3& p3 = ends.to;
  const auto control = [&](double from_handle, double to_handle) {
    return std::array<Point3, 4>{p0, p0 + ends.from_out * from_handle,
                                 p3 + ends.to_out * to_handle, p3};
  };
  const auto made = [&](const std::array<Point3, 4>& c) {
    return Bezier3::make(c[0], c[1], c[2], c[3], step);
  };
  const double d = distance(p0, p3);
  const double reach = std::max({d, ends.from_width, ends.to_width});
  // No curve longer in plan than a turn between the ends needs: it would loop far out of the
  // junction.
  const double longest = longest_connecting_lane(plan_distance(p0, p3));
  const auto short_enough = [&](const Bezier3& bezier) {
    return Bezier3::length(bezier) <= longest;
  };
  const auto fit = [&](const Bezier3& bezier) {
    return fit_of(bezier, ends.from_width, ends.to_width, reach);
  };
  auto third = made(control(d / 3, d / 3));
  if (!third) return support::fail(third.error());
  const double half_width = std::max(ends.from_width, ends.to_width) / 2;
  const bool third_serves =
      ends.walkway ? runs_forward(*third)
                   : surely_clear(third->control(), half_width) || fit(*third).clear;
  const bool third_short = short_enough(*third);
  if (third_serves && third_short && samples_turn_gently(*third)) {
    return std::optional<Bezier3>(std::move(third).value());
  }
  // The fairest of the other handle lengths on which the lane runs clear: first of the usual
  // ones, then, where none is, of the pairs with a longer handle, and last of a finer net.
  std::optional<Bezier3> best;
  double least = 0;
  const auto consider = [&](double from_handle, double to_handle) {
    const auto c = control(from_handle, to_handle);
    // Measured first on the control points alone: sampled only when it would be chosen.
    const Fit tried = fit(Bezier3::unmeasured(c, 1));
    // The measured line runs no longer than the curve: one longer than allowed is too.
    if (!tried.clear || !(tried.length <= longest) || (best && !(tried.bending < least))) return;
    auto bezier = made(c);
    // Handles so long that the curve would take too many samples are no candidate.
    if (!bezier || !short_enough(*bezier) || !samples_turn_gently(*bezier)) return;
    least = tried.bending;
    best = std::move(bezier).value();
  };
  const std::size_t usual = std::size(kHandleFactors) - kLongerHandles;
  const auto fairest = [&](bool longer) {
    const std::size_t count = longer ? std::size(kHandleFactors) : usual;
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t j = 0; j < count; ++j) {
        if (longer && i < usual && j < usual) continue;
        consider(kHandleFactors[i] * reach, kHandleFactors[j] * reach);
      }
    }
  };
  fairest(false);
  if (!best && !ends.walkway) fairest(true);
  // The factors step widely among long handles: where none serves, handle lengths in finer
  // steps from the shortest factor's up to the longest the lane may run, so that a curve the
  // bound leaves room for is not passed over.
  if (!best && !ends.walkway) {
    const double shortest = kHandleFactors[0] * reach;
    std::array<double, kFinerHandles> handles{};
    for (std::size_t k = 0; k < kFinerHandles; ++k) {
      handles[k] = shortest * std::pow(longest / shortest,
                                       static_cast<double>(k) / (kFinerHandles - 1));
    }
    for (const double from_handle : handles) {
      for (const double to_handle : handles) consider(from_handle, to_handle);
    }
  }
  if (!best && ends.walkway && third_serves && third_short &&
      samples_turn_gently(*third, kRightAngle)) {
    return std::optional<Bezier3>(std::move(third).value());
  }
  return best;
}

}  // namespace korvane::core
