#include "corridors/planner/slip_roads.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "corridors/plan/cross_section.hpp"
#include "corridors/ramps/slip_road_line.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kNoseHalf = 10.0;
constexpr double kMeeting = 1e-6;
constexpr double kSpeedStep = 10.0;   // km/h, a loop's limit is a multiple of
constexpr double kSpeedSlack = 1e-9;

using RoadIndex = std::unordered_map<std::string, std::size_t>;

// The lanes of every cross-section of a road but its last.
PlanLane lanes_before_last(const PlanRoad& road) {
  if (road.sections.empty()) return 0;
  PlanLane count = road.lanes.size();
  for (std::size_t k = 0; k + 1 < road.sections.size(); ++k) {
    count += road.sections[k].lanes.size();
  }
  return count;
}

// The pieces before and after the request's nose.
std::pair<const CarriagewayPiece*, const CarriagewayPiece*> pieces_round(
    const Carriageway& c, double station) {
  const double end = station - kNoseHalf;
  const auto before = std::partition_point(
      c.pieces.begin(), c.pieces.end(),
      [end](const CarriagewayPiece& p) { return p.end < end - kMeeting; });
  KORVANE_ASSERT(before != c.pieces.end() && std::fabs(before->end - end) < kMeeting &&
                     before + 1 != c.pieces.end(),
                 "every nose cut its carriageway into a piece before and a piece after it");
  return {&*before, &*(before + 1)};
}

PlanRoad slip_road(const PlanContext& ctx, const SlipRequest& request,
                   std::vector<core::Point3> points) {
  PlanRoad road;
  road.speed_limit_kph = slip_speed(ctx);
  road.name = request.name;
  road.points = std::move(points);
  road.lanes = carriageway_lanes(ctx.ramp_standard, 1, std::nullopt, inner_on_right(ctx));
  road.corridor = true;
  road.type = core::RoadType::Motorway;
  road.form = core::RoadForm::SlipRoad;
  return road;
}

// Lane 1 of the slip road's cross-section at the nose: its last for an on request, its
// first for an off request. A road this plan does not hold (a flyover of the plan this one
// is a branch of) has one cross-section.
PlanLane slip_lane(const PlanContext& ctx, const RoadIndex& roads, const SlipRequest& request) {
  if (!request.on) return 1;
  const auto found = roads.find(request.name);
  return found == roads.end() ? 1 : lanes_before_last(ctx.plan.roads[found->second]) + 1;
}

void add_movements(PlanContext& ctx, const RoadIndex& roads, const SlipRequest& request,
                   const std::string& junction) {
  const Carriageway& c = ctx.carriageways[request.carriageway];
  const auto [before, after] = pieces_round(c, request.station);
  const PlanRoad& from = ctx.plan.roads[before->road];
  const std::string& to = ctx.plan.roads[after->road].name;
  const PlanLane m = lanes_before_last(from);
  const PlanLane n = c.lanes;
  auto& out = ctx.plan.connections;
  for (PlanLane k = 1; k <= n; ++k) out.push_back(Movement{from.name, m + k, to, k, junction});
  const PlanLane lane = slip_lane(ctx, roads, request);
  if (request.on) {
    out.push_back(Movement{request.name, lane, to, n + 1, junction});
  } else {
    out.push_back(Movement{from.name, m + n + 1, request.name, lane, junction});
  }
}

// A loop's driving lane runs inside its points by the ramp lane's offset (a loop turns to the
// side its lanes lie on). It is signed at the highest multiple of 10 km/h that asks no more
// sideways friction of that lane, v² / (127 R), than the ramp row asks at its own speed and
// least radius, never above the slip roads' limit; a lane under the row's radius is noted.
void sign_loop(PlanContext& ctx, PlanRoad& road, double loop_radius) {
  const DesignStandard& row = ctx.ramp_standard;
  const double lane = loop_radius - (row.inner_shoulder + row.lane_width / 2);
  const double fastest = row.design_speed * std::sqrt(std::fmax(lane, 0.0) / row.min_radius);
  const double speed =
      std::fmax(std::floor(fastest / kSpeedStep + kSpeedSlack) * kSpeedStep, kSpeedStep);
  road.speed_limit_kph = std::fmin(speed, slip_speed(ctx));
  if (lane < row.min_radius) {
    ctx.plan.notes.push_back(support::format(
        "{}: the loop turns on a radius of {:.1} m, under the {:.0} m of its ramp standard; it "
        "is signed {:.0} km/h",
        road.name, lane, row.min_radius, *road.speed_limit_kph));
  }
}

// For each road name, the interchanges that list it, in order.
std::unordered_map<std::string, std::vector<std::size_t>> interchanges_by_road(
    const CorridorPlanData& plan) {
  std::unordered_map<std::string, std::vector<std::size_t>> out;
  for (std::size_t i = 0; i < plan.interchanges.size(); ++i) {
    for (const std::string& road : plan.interchanges[i].roads) {
      auto& listed = out[road];
      if (listed.empty() || listed.back() != i) listed.push_back(i);
    }
  }
  return out;
}

}  // namespace

support::Result<void, CorridorError> lay_slip_requests(PlanContext& ctx) {
  RoadIndex roads;
  for (std::size_t k = 0; k < ctx.plan.roads.size(); ++k) roads.emplace(ctx.plan.roads[k].name, k);
  const auto interchanges = interchanges_by_road(ctx.plan);

  for (const SlipRequest& request : ctx.requests) {
    const std::string junction = support::format("{}_{}", ctx.slug, request.name);
    ctx.plan.junctions.push_back(junction);
    if (request.kind != SlipKind::CollectorNose && request.kind != SlipKind::NoseOnly) {
      auto points = slip_road_points(ctx, request);
      if (!points) return support::fail(std::move(points).error());
      PlanRoad road = slip_road(ctx, request, std::move(points).value());
      if (auto note = steep_slip_note(road.name, road.points)) {
        ctx.plan.notes.push_back(std::move(*note));
      }
      if (request.loop_radius > 0) sign_loop(ctx, road, request.loop_radius);
      roads.emplace(road.name, ctx.plan.roads.size());
      ctx.plan.roads.push_back(std::move(road));
    }
    add_movements(ctx, roads, request, junction);
    if (const auto listed = interchanges.find(request.name); listed != interchanges.end()) {
      for (const std::size_t i : listed->second) {
        ctx.plan.interchanges[i].junctions.push_back(junction);
      }
    }
  }
  return {};
}

}  // namespace korvane::environment
