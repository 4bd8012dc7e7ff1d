/*
 * Writes one directional interchange into the plan held by ctx. directional_flyovers yields the
 * layout, whose site and meeting distance feed trumpet_slip_roads, and the meeting that comes back
 * decides how near the corridor the branch ends. Viaducts, requests, branch roads and movements
 * refer to one another by names built from the crossing's slug, so the names must agree
 * throughout. Entries are appended as the work proceeds, and a later refusal does not take them
 * back.
 */
#include "corridors/interchanges/directional_interchange.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "corridors/interchanges/directional_flyovers.hpp"
#include "corridors/plan/cross_section.hpp"
#include "corridors/ramps/place_ramp.hpp"
#include "corridors/ramps/plan_crossing.hpp"
#include "corridors/ramps/ramp_point_at_sample.hpp"
#include "corridors/ramps/trumpet_slip_roads.hpp"
#include "corridors/ramps/viaduct_span.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using core::Point3;
using support::format;

namespace {

constexpr double kJunction = 20.0;  // m of branch beyond the slip roads' meeting
constexpr double kPointStep = 5.0;
constexpr double kShortestBranch = 30.0;

core::Side other(core::Side side) {
  return side == core::Side::Left ? core::Side::Right : core::Side::Left;
}

// `station` lies on the far carriageway. The points already carry their heights, so unlike the
// near slip roads they skip place_ramp.
SlipRequest flyover_request(std::string name, std::vector<Point3> points, std::size_t far,
                            double station, bool on) {
  SlipRequest r;
  r.kind = SlipKind::StackFlyover;
  r.points = std::move(points);
  r.name = std::move(name);
  r.carriageway = far;
  r.station = station;
  r.on = on;
  return r;
}

// Serves both directions of the branch: nothing here tells them apart, so the order of the points
// alone gives the direction of travel.
PlanRoad branch_road(const PlanContext& ctx, std::string name, std::vector<Point3> points) {
  PlanRoad road;
  road.speed_limit_kph = ctx.spec.standard.design_speed;
  road.name = std::move(name);
  road.points = std::move(points);
  road.lanes =
      carriageway_lanes(ctx.spec.standard, ctx.spec.lanes, std::nullopt, inner_on_right(ctx));
  road.corridor = true;
  road.type = core::RoadType::Motorway;
  road.form = core::RoadForm::Motorway;
  return road;
}

}  // namespace

support::Result<void, CorridorError> directional_interchange(PlanContext& ctx,
                                                             const SampledLineIndex& index,
                                                             const InterchangeCrossing& x) {
  const InterchangeSpec& spec = *x.spec;
  auto laid = directional_flyovers(ctx, index, x);
  if (!laid) return support::fail(std::move(laid).error());
  DirectionalLayout& layout = *laid;
  auto near = trumpet_slip_roads(layout.site, layout.meet);
  if (!near) return support::fail(std::move(near).error());
  const double meet = near->meet;

  // Ramps take the word of the carriageway they serve. With the branch on the left, the flyovers
  // carry the right side's word and the near slip roads the left's.
  const char* word = side_word(layout.side);
  const char* far_word = side_word(other(layout.side));
  const std::string onto_far = format("{}_{}_on", x.slug, far_word);
  const std::string off_far = format("{}_{}_off", x.slug, far_word);
  const std::string near_off = format("{}_{}_off", x.slug, word);
  const std::string near_on = format("{}_{}_on", x.slug, word);

  // The viaducts read the flyovers' points, so they must come before the requests below, which
  // move those points out.
  ctx.plan.structures.push_back(viaduct_span(onto_far, layout.onto_far.points,
                                             layout.onto_far.deck_from, layout.onto_far.deck_to));
  ctx.plan.structures.push_back(viaduct_span(off_far, layout.off_far.points,
                                             layout.off_far.deck_from, layout.off_far.deck_to));
  // Traffic joins past the crossing and leaves ahead of it: with s_far 2000 and a reach of 400,
  // the flyovers touch the far carriageway at 2400 and 1600.
  ctx.requests.push_back(flyover_request(onto_far, std::move(layout.onto_far.points), layout.far,
                                         layout.s_far + spec.reach, true));
  ctx.requests.push_back(flyover_request(off_far, std::move(layout.off_far.points), layout.far,
                                         layout.s_far - spec.reach, false));
  ctx.requests.push_back(
      place_ramp(near->off, layout.frame, layout.ground, layout.s_near, near_off, layout.near));
  ctx.requests.push_back(
      place_ramp(near->on, layout.frame, layout.ground, layout.s_near, near_on, layout.near));

  // The branch's carriageways along the crossroad, from its far end to the junction.
  auto t_j = station_at_distance(x, layout.side, meet + kJunction);
  if (!t_j) return support::fail(std::move(t_j).error());
  const auto at_offset = first_crossing_of(x.offsets);
  auto t_10 = crossroad_station_beside(at_offset, layout.side, spec.name);
  if (!t_10) return support::fail(std::move(t_10).error());
  // The station 10 m out shows which way the crossroad runs on the branch's side. With the
  // crossing at 300 and that station at 310, the far end is the crossroad's length; with 290 it is
  // station 0.
  const double t_end = x.t < *t_10 ? x.length : 0;
  // Rounding up keeps the steps at 5 m or less: 402 m gives 81 steps, and so 82 points. The floor
  // of 1 leaves one step even when both stations coincide.
  const std::uint64_t n =
      std::max<std::uint64_t>(core::to_count(std::ceil(std::fabs(*t_j - t_end) / kPointStep)), 1);
  std::vector<Point3> in;
  std::vector<Point3> out;
  in.reserve(n + 1);
  out.reserve(n + 1);
  ramp_profile_points(crossroad_plan_point(spec.crossroad, x.stations), x.length, t_end, *t_j, n, 0,
                      n, std::atan2(layout.frame.u.y, layout.frame.u.x),
                      ctx.spec.standard.median / 2,
                      crossroad_ground_height(spec.crossroad, x.stations), in, out);
  // Both lines were filled from the far end to the junction; turning this one round makes it lead
  // away, as its traffic does.
  std::reverse(out.begin(), out.end());
  for (const auto* line : {&in, &out}) {
    // The size is tested first because back() needs a station to read. The negated comparison also
    // refuses a length that is not a number.
    if (line->size() < 2 || !(plan_stations(*line).back() >= kShortestBranch)) {
      return support::fail(CorridorError::message_text(
          format("{}: the crossroad is too short for the junction, which is {:.0} m out", spec.name,
                 meet + 10)));
    }
  }
  const std::string branch_in = format("{}_branch_in", x.slug);
  const std::string branch_out = format("{}_branch_out", x.slug);
  ctx.plan.roads.push_back(branch_road(ctx, branch_in, std::move(in)));
  ctx.plan.roads.push_back(branch_road(ctx, branch_out, std::move(out)));

  // The inner half of the branch's lanes crosses over, the outer half stays on this side;
  // an odd middle lane does both.
  const std::string split = format("{}_split", x.slug);
  const std::string merge = format("{}_merge", x.slug);
  ctx.plan.junctions.push_back(split);
  ctx.plan.junctions.push_back(merge);
  const PlanLane lanes = ctx.spec.lanes;
  auto& links = ctx.plan.connections;
  // Three lanes give 1 and 2 to the flyover and 2 and 3 to the slip road; two lanes give one to
  // each; a single lane serves both.
  for (PlanLane k = 1; k <= (lanes + 1) / 2; ++k) {
    links.push_back(Movement{branch_in, k, onto_far, 1, split});
  }
  for (PlanLane k = lanes / 2 + 1; k <= lanes; ++k) {
    links.push_back(Movement{branch_in, k, near_on, 1, split});
  }
  // The same ranges feed the outgoing lanes, so with three lanes the second receives both ramps.
  for (PlanLane k = 1; k <= (lanes + 1) / 2; ++k) {
    links.push_back(Movement{off_far, 1, branch_out, k, merge});
  }
  for (PlanLane k = lanes / 2 + 1; k <= lanes; ++k) {
    links.push_back(Movement{near_off, 1, branch_out, k, merge});
  }

  ctx.plan.interchanges.push_back(
      PlanInterchange{spec.name,
                      spec.kind,
                      {split, merge},
                      {branch_in, branch_out, near_off, near_on, off_far, onto_far}});
  return {};
}

}  // namespace korvane::environment
