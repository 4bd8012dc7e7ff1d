/*
 * Fits two flyovers that join a branch on one side of the corridor to the carriageway on the far
 * side, one for each direction. The plan is drawn in a local frame at the crossing, and the
 * heights follow once the plan shows where the two lines cross and where they pass over the
 * corridor. The search moves the point where the ramps meet the branch outwards until the grades
 * on the branch side are easy. The far noses stay fixed throughout, so too steep a grade on that
 * side ends the search.
 */
#include "corridors/interchanges/directional_flyovers.hpp"

#include <cmath>
#include <numbers>

#include "corridors/ramps/plan_crossing.hpp"
#include "corridors/ramps/ramp_connector.hpp"
#include "corridors/ramps/ramp_heights.hpp"
#include "corridors/ramps/slip_road_line.hpp"
#include "corridors/ramps/trumpet_slip_roads.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using core::Point3;
using support::format;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRampWidth = 5.25;
constexpr double kLaneOffset = 2.25;
constexpr double kSlipRadius = 60.0;
constexpr double kLoopRadius = 30.0;
constexpr double kBranchShoulder = 8.25;  // beyond half the median, the branch's half-width
constexpr double kEdgeClearance = 0.5;
constexpr double kBeyondFarEdge = 10.5;  // where the flyovers turn past the far carriageway
constexpr double kStep = 10.0;
constexpr double kFarthest = 5000.0;
constexpr double kDeckRunOut = 25.0;
constexpr double kLowerDeck = 7.5;  // over the corridor at the crossing
constexpr double kUpperDeck = 15.0;
constexpr double kEasyGrade = 0.06;
constexpr double kBeside = 10.0;

CorridorError refusal(std::string text) { return CorridorError::message_text(text); }

core::Side other(core::Side side) {
  return side == core::Side::Left ? core::Side::Right : core::Side::Left;
}

// Heights stay 0 here because they depend on stations along the finished line; set_heights fills
// them in at the end.
std::vector<Point3> mapped(const LocalFrame& frame, const PlanPath& path) {
  std::vector<Point3> out;
  out.reserve(path.points.size());
  for (const core::PlanPoint& p : path.points) {
    const core::PlanPoint m = LocalFrame::map_point(frame, p);
    out.push_back({m.x, m.y, 0});
  }
  return out;
}

// Where a flyover of the far carriageway meets it: 10 m short of its nose.
NosePose far_nose(const PlanContext& ctx, std::size_t far, double station, bool on) {
  SlipRequest nose;
  nose.carriageway = far;
  nose.station = station;
  nose.on = on;
  return nose_pose(ctx, nose);
}

// The deck over the corridor: from 25 m before the first vertex less than E from the centre
// line, or the crossing, to 25 m after the last.
void deck_extent(const PlanContext& ctx, const SampledLineIndex& index, Flyover& f,
                 const std::vector<double>& stations, double crossing) {
  double least = crossing;
  double greatest = crossing;
  for (std::size_t k = 0; k < f.points.size(); ++k) {
    if (std::fabs(index.nearest({f.points[k].x, f.points[k].y}).offset) < ctx.edge) {
      least = std::fmin(least, stations[k]);
      greatest = std::fmax(greatest, stations[k]);
    }
  }
  f.deck_from = least - kDeckRunOut;
  f.deck_to = greatest + kDeckRunOut;
}

// Points past the end of the shorter list keep the height they had.
void set_heights(Flyover& f, const std::vector<double>& heights) {
  for (std::size_t k = 0; k < f.points.size() && k < heights.size(); ++k) {
    f.points[k].z = heights[k];
  }
}

// The flyovers in plan for the branch's ramps meeting it `meet` out: F1 down the branch's
// incoming side, turning right past the far carriageway and on to its downstream nose; F2
// from the far carriageway's upstream nose, turning right and up the branch's outgoing side.
struct FlyoverPlan {
  // Held by reference, so the frame must outlive the plan.
  const LocalFrame& frame;
  double half_median = 0;
  double edge = 0;
  double radius = 0;
  NosePose downstream;  // P1
  NosePose upstream;    // P2

  // Length of the straight that leaves room for the arc to end edge + 10.5 beyond the centre line.
  // With meet 100, radius 40 and edge 15 it is 85.5: the straight ends at y = 14.5 and the arc at
  // y = -25.5.
  double run(double meet) const { return meet - radius + edge + kBeyondFarEdge; }

  Flyover onto_far(double meet) const {
    // Headings are the local frame's: 3 * kPi / 2 points from the branch towards the corridor, and
    // the arc turns it to kPi, against the near carriageway's travel.
    PlanPath f1 = PlanPath::start({half_median, meet}, 3 * kPi / 2);
    f1 = PlanPath::straight(std::move(f1), run(meet));
    f1 = PlanPath::arc(std::move(f1), radius, -kPi / 2);
    Flyover out{mapped(frame, f1), 0, 0};
    const Point3 last = out.points.back();
    const auto tail = ramp_connector(last.x, last.y, LocalFrame::map_heading(frame, f1.heading), 0,
                                     downstream.point.x, downstream.point.y, downstream.heading,
                                     downstream.point.z);
    // The connector begins on the point already drawn, so its first point is left out; a doubled
    // vertex would add a step of zero length to the stations.
    out.points.insert(out.points.end(), tail.begin() + 1, tail.end());
    return out;
  }

  Flyover off_far(double meet) const {
    // Mirrors the other flyover's start and end: the arc begins at x = radius - half_median so
    // that it ends at x = -half_median, on the branch's other side, and the straight then reaches
    // y = meet.
    PlanPath f2 = PlanPath::start({radius - half_median, -(edge + kBeyondFarEdge)}, kPi);
    f2 = PlanPath::arc(std::move(f2), radius, -kPi / 2);
    f2 = PlanPath::straight(std::move(f2), run(meet));
    const std::vector<Point3> drawn = mapped(frame, f2);
    Flyover out;
    // This flyover runs away from the far carriageway, so the connector comes first and the drawn
    // part follows. The end heights passed here are provisional, as set_heights replaces them.
    out.points =
        ramp_connector(upstream.point.x, upstream.point.y, upstream.heading, upstream.point.z,
                       drawn.front().x, drawn.front().y, LocalFrame::map_heading(frame, kPi), 0);
    out.points.insert(out.points.end(), drawn.begin() + 1, drawn.end());
    return out;
  }
};

}  // namespace

support::Result<double, CorridorError> crossroad_station_beside(
    const StationFn<std::optional<double>>& at_offset, core::Side side, std::string_view name) {
  // Offsets are signed, positive to the left; an empty result means the crossroad has no station
  // that far out on this side.
  if (const auto t = at_offset(side == core::Side::Left ? kBeside : -kBeside)) return *t;
  return support::fail(
      refusal(format("{}: the crossroad does not reach {:.0} m to the {} of the corridor", name,
                     kBeside, side_word(side))));
}

support::Result<DirectionalLayout, CorridorError> directional_flyovers(
    const PlanContext& ctx, const SampledLineIndex& index, const InterchangeCrossing& x) {
  const InterchangeSpec& spec = *x.spec;
  const DesignStandard& ramp = ctx.ramp_standard;
  const double half_median = ctx.spec.standard.median / 2;
  const double hw = ctx.edge;
  // Radius of the drawn line, smaller than the standard's by the inner shoulder and half a lane:
  // 50 m with a 1 m shoulder and a 3.5 m lane gives 47.25 m.
  const double radius = ramp.min_radius - (ramp.inner_shoulder + ramp.lane_width / 2);

  DirectionalLayout out;
  out.side = spec.side.value_or(core::Side::Left);
  out.near = first_carriageway(ctx.carriageways, out.side, true);
  out.far = first_carriageway(ctx.carriageways, other(out.side), true);
  const Carriageway& near = ctx.carriageways[out.near];
  out.s_near = centre_station(near, x.s, ctx.length);
  out.s_far = centre_station(ctx.carriageways[out.far], x.s, ctx.length);
  const double travel = carriageway_heading(near, ctx.alignment.line, x.s);
  // The second axis points to the branch's side whichever side that is, so the flyovers can be
  // drawn once with the branch at positive y.
  const double sign = out.side == core::Side::Left ? 1 : -1;
  out.frame = LocalFrame{x.centre,
                         {std::cos(travel), std::sin(travel)},
                         {-sign * std::sin(x.heading), sign * std::cos(x.heading)}};

  QuadrantSite& site = out.site;
  site.edge_offset = hw;
  site.ramp_width = kRampWidth;
  site.lane_offset = kLaneOffset;
  site.slip_radius = kSlipRadius;
  site.loop_radius = kLoopRadius;
  site.cross_half_before = half_median + kBranchShoulder;
  site.cross_half_after = half_median + kBranchShoulder;
  site.least_terminal = 0;
  site.terminal = spec.terminal;
  site.reach = spec.reach;
  // The terminal is pushed out until, with the edge and its clearance added, it lies at least one
  // radius from the centre line: radius 47.25 and edge 15 need 31.75 m.
  auto first = slip_road_meeting(site, std::fmax(spec.terminal, radius - (hw + kEdgeClearance)));
  if (!first) return support::fail(std::move(first).error());

  // The noses depend on the reach and not on `meet`, so they are found once, before the search.
  const FlyoverPlan plan{out.frame,
                         half_median,
                         hw,
                         radius,
                         far_nose(ctx, out.far, out.s_far + spec.reach, true),
                         far_nose(ctx, out.far, out.s_far - spec.reach, false)};
  const double z_deck = corridor_height_at(ctx, x.s);

  // Tries the first meeting distance, then 10 m more each time. The negated test also ends the
  // loop on a NaN, and a crossroad with no station at the distance ends it with that error.
  for (std::uint64_t k = 0;; ++k) {
    const double meet = first->meet + static_cast<double>(k) * kStep;
    if (!(meet <= kFarthest)) {
      return support::fail(
          refusal(format("{}: the flyovers cannot be laid out at an easy grade", spec.name)));
    }
    auto t = station_at_distance(x, out.side, meet);
    if (!t) return support::fail(std::move(t).error());
    const double ground = crossroad_ground_point(x, *t).z;
    Flyover onto_far = plan.onto_far(meet);
    Flyover off_far = plan.off_far(meet);

    // Both decks must cover this point, as the lines pass there at different levels, 7.5 m apart;
    // the crossing is therefore found before the deck extents and the heights.
    const auto crossing = first_plan_crossing(onto_far.points, off_far.points);
    if (!crossing) {
      return support::fail(refusal(format("{}: the flyovers do not cross", spec.name)));
    }
    const std::vector<double> st1 = plan_stations(onto_far.points);
    const std::vector<double> st2 = plan_stations(off_far.points);
    deck_extent(ctx, index, onto_far, st1, crossing->station_a);
    deck_extent(ctx, index, off_far, st2, crossing->station_b);

    auto h1 = ramp_heights(st1, ground, z_deck + kLowerDeck, onto_far.deck_from, onto_far.deck_to,
                           plan.downstream.point.z, ramp.crest_radius);
    if (!h1) return support::fail(std::move(h1).error());
    auto h2 = ramp_heights(st2, plan.upstream.point.z, z_deck + kUpperDeck, off_far.deck_from,
                           off_far.deck_to, ground, ramp.crest_radius);
    if (!h2) return support::fail(std::move(h2).error());

    // These are the grades at the far noses, which a larger `meet` would not ease, so the search
    // stops at once. The suggested reach grows in proportion: 300 m at 8 % becomes 400 m, and an
    // infinite grade doubles it.
    const double far_side = std::fmax(std::fabs(h1->grade_down), std::fabs(h2->grade_up));
    if (far_side > kEasyGrade) {
      const double reach =
          std::isinf(far_side) ? 2 * spec.reach : spec.reach * far_side / kEasyGrade;
      return support::fail(refusal(
          format("{}: the flyovers climb too steeply from the far carriageway; give it a reach "
                 "of {:.0} m or more",
                 spec.name, reach)));
    }
    // The remaining grades, towards the branch, do gain length from a larger `meet`, so a steep
    // one, or a NaN, moves on to the next distance.
    if (!(std::fmax(std::fabs(h1->grade_up), std::fabs(h2->grade_down)) <= kEasyGrade)) continue;

    set_heights(onto_far, h1->heights);
    set_heights(off_far, h2->heights);
    out.meet = meet;
    out.ground = ground;
    out.onto_far = std::move(onto_far);
    out.off_far = std::move(off_far);
    return out;
  }
}

}  // namespace korvane::environment
