/*
 * Works out the lanes of one piece: those at its start, then a further section wherever a
 * speed-change lane ends or begins. All stations run from the start of the piece. With
 * acceleration 200, deceleration 100 and taper 60, a 500 m piece has its acceleration lane narrow
 * from 200 to 260 m and its deceleration lane widen from 340 to 400 m.
 */
#include "corridors/planner/piece_sections.hpp"

#include <cmath>

#include "corridors/plan/cross_section.hpp"

namespace korvane::environment {

using core::WidthKnot;
using core::WidthProfile;

namespace {

constexpr double kNarrowEnd = 0.5;       // m: the pointed end of a speed-change lane
constexpr double kNarrowestLane = 0.01;  // m
constexpr double kEndClearance = 1.0;    // m kept between a speed-change lane and the end
constexpr double kSameKnot = 1e-12;      // m

// A smooth-tapered width through the knots; a knot within 1e-12 m of the next gives way to it.
support::Result<WidthProfile, CorridorError> tapered(std::vector<WidthKnot> knots) {
  std::vector<WidthKnot> kept;
  kept.reserve(knots.size());
  for (std::size_t i = 0; i < knots.size(); ++i) {
    // With a taper of 0 the two knots of the widening coincide, and the full-width one is kept.
    if (i + 1 < knots.size() && std::fabs(knots[i + 1].station - knots[i].station) < kSameKnot) {
      continue;
    }
    kept.push_back(knots[i]);
  }
  auto profile = WidthProfile::make(std::move(kept), core::Taper::Smooth);
  if (!profile) return support::fail(CorridorError::from(profile.error()));
  return std::move(profile).value();
}

}  // namespace

support::Result<PieceSections, CorridorError> piece_sections(const PieceLanes& lanes,
                                                             double length, bool after_on,
                                                             bool before_off) {
  const DesignStandard& s = lanes.standard;
  const auto section = [&](std::optional<WidthProfile> extra) {
    return carriageway_lanes(s, lanes.lanes, extra, lanes.inner_on_right);
  };
  const double w = std::fmax(s.lane_width, kNarrowestLane);
  // The 1 m clearance here and below leaves room for the section after the acceleration lane and
  // for the one before the deceleration lane.
  const double a_end = std::fmin(s.acceleration + s.taper, length - kEndClearance);
  const double d_start = std::fmax(length - s.deceleration - s.taper, kEndClearance);

  PieceSections out;
  // With the numbers above, a 300 m piece has d_start 140 and a_end 260, so one full-width lane
  // runs through. Past this test a_end lies before d_start, which keeps the sections in station
  // order.
  if (after_on && before_off && d_start <= a_end) {
    out.lanes = section(WidthProfile::constant(w));
    return out;
  }
  if (after_on) {
    // The floor keeps this knot off the one at station 0 when the piece is hardly longer than the
    // taper.
    auto narrowing = tapered({{0, w}, {std::fmax(a_end - s.taper, kNarrowEnd), w},
                              {a_end, kNarrowEnd}});
    if (!narrowing) return support::fail(std::move(narrowing).error());
    out.lanes = section(std::move(narrowing).value());
    out.sections.push_back({section(std::nullopt), a_end});
  } else {
    out.lanes = section(std::nullopt);
  }
  if (before_off) {
    auto widening =
        tapered({{d_start, kNarrowEnd}, {std::fmin(d_start + s.taper, length), w}});
    if (!widening) return support::fail(std::move(widening).error());
    out.sections.push_back({section(std::move(widening).value()), d_start});
  }
  return out;
}

}  // namespace korvane::environment
