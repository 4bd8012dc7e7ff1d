/*
 * Connects laid-out sides to the crossroad pieces and queues their ramps for placing.
 * assemble_loop_interchange first checks that both directions have a lane, then connect_terminals
 * writes junctions, links and movements, and request_ramps follows once per side. Movements name
 * ramps before the requests for them exist, so both steps must build the same name from slug, side
 * and suffix. The record is filled along the way and enters the plan only when these steps have
 * succeeded.
 */
#include "corridors/interchanges/loop_interchange.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corridors/interchanges/real_side.hpp"
#include "corridors/ramps/crossroad_lanes.hpp"
#include "corridors/ramps/place_ramp.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::environment {

using support::format;

namespace {

constexpr double kNoseHalf = 10.0;      // a collector-distributor road's nose beyond its end
constexpr double kNoseClearance = 0.5;  // of its inner edge beyond the carriageway's
constexpr double kCdShift = 2.5;        // eased out from the carriageway

CorridorError refusal(std::string text) { return CorridorError::message_text(text); }

const LoopSide& side_of(std::span<const LoopSide> sides, core::Side side) {
  const auto found = std::find_if(sides.begin(), sides.end(),
                                  [side](const LoopSide& s) { return s.side == side; });
  KORVANE_ASSERT(found != sides.end(), "a terminal lies on a side that was laid out");
  return *found;
}

// Lane indices for each direction of the crossroad, outermost last. Neither list may be empty, as
// connect_terminals takes the last entry.
struct DrivingLanes {
  std::vector<std::size_t> forward;
  std::vector<std::size_t> backward;
};

support::Result<void, CorridorError> connect_terminals(
    PlanContext& ctx, const InterchangeCrossing& x, const CrossroadPieces& pieces,
    std::span<const LoopSide> sides, const DrivingLanes& lanes, PlanInterchange& record) {
  const InterchangeSpec& spec = *x.spec;
  for (std::size_t k = 0; k < pieces.terminals.size(); ++k) {
    const CrossroadTerminal& terminal = pieces.terminals[k];
    const LoopSide& side = side_of(sides, terminal.side);
    KORVANE_ASSERT(terminal.index < side.terminals.size(), "a terminal was laid out on its side");
    const RampTerminal& layout = side.terminals[terminal.index];
    const char* word = side_word(terminal.side);
    const std::string junction = format("{}_{}_{}", x.slug, word, layout.name);
    ctx.plan.junctions.push_back(junction);
    record.junctions.push_back(junction);

    // Terminal k sits between pieces k and k + 1, so there must be one more piece than terminals.
    // Inner is the neighbour towards the corridor, outer the one away from it.
    const auto& inner = pieces.pieces[inner_piece(x, terminal, k)];
    const auto& outer = pieces.pieces[outer_piece(x, terminal, k)];
    if (!inner) {
      return support::fail(
          refusal(format("{}: the crossroad does not reach the corridor", spec.name)));
    }
    // Where the crossroad stops at the terminal, one neighbour is missing and there is nothing to
    // link.
    if (pieces.pieces[k] && pieces.pieces[k + 1]) {
      ctx.plan.connections.push_back(Link{*pieces.pieces[k], *pieces.pieces[k + 1], junction,
                                          core::End::End, core::End::Start});
    }
    const bool beyond = terminal.station > x.t;
    for (const TerminalArm& arm : layout.arms) {
      const std::string ramp = format("{}_{}_{}", x.slug, word, arm.suffix);
      // Outbound traffic runs forward beyond the crossing and backward before it; inbound traffic
      // does the reverse. A terminal at 380 with the crossing at 300 is beyond, so its inbound
      // arms use the backward lanes.
      const auto& of_direction = beyond == arm.outbound ? lanes.forward : lanes.backward;
      // With lanes 2 and 3 in the direction, a ramp uses only 3 where the crossroad runs on, and
      // both where it ends.
      const std::span<const std::size_t> chosen =
          outer ? std::span<const std::size_t>(of_direction).last(1) : of_direction;
      // An outbound ramp that arrives continues on the outer piece, and an inbound one that leaves
      // comes from it. The other two cases use the inner piece.
      const auto& piece = arm.outbound == arm.arrives ? outer : inner;
      if (!piece) {
        return support::fail(refusal(format("{}: {} has no crossroad to meet", spec.name, ramp)));
      }
      for (const std::size_t lane : chosen) {
        ctx.plan.connections.push_back(arm.arrives ? Movement{ramp, 1, *piece, lane, junction}
                                                   : Movement{*piece, lane, ramp, 1, junction});
      }
    }
  }
  return {};
}

// The side's collector-distributor road: its nose-only requests on the main carriageway,
// its pieces' names, and the carriageway itself. Its index among the carriageways.
std::size_t add_collector(PlanContext& ctx, const InterchangeCrossing& x, const LoopSide& side,
                          std::size_t main, double s_cw, PlanInterchange& record) {
  const StationRange range = *side.cd_range;
  const std::string name = format("{}_{}_cd", x.slug, side_word(side.side));
  // The collector has one piece more than it has ramps: two ramps give pieces 0 to 2, the first
  // sharing its name with the leaving nose and the last with the joining one.
  const auto cd_ramps = static_cast<std::size_t>(std::count_if(
      side.ramps.begin(), side.ramps.end(), [](const InterchangeRamp& r) { return r.cd; }));
  SlipRequest leave;
  leave.kind = SlipKind::CollectorNose;
  leave.name = format("{}_{}", name, 0);
  leave.carriageway = main;
  // The noses lie 10 m outside the collector's range. With s_cw 1000 and a range of -150 to 150,
  // they stand at 840 and 1160, while the road runs from 850 to 1150.
  leave.station = s_cw + range.from - kNoseHalf;
  leave.on = false;
  SlipRequest join = leave;
  join.name = format("{}_{}", name, cd_ramps);
  join.station = s_cw + range.to + kNoseHalf;
  join.on = true;
  ctx.requests.push_back(std::move(leave));
  ctx.requests.push_back(std::move(join));
  for (std::size_t k = 0; k <= cd_ramps; ++k) record.roads.push_back(format("{}_{}", name, k));

  const Carriageway& m = ctx.carriageways[main];
  Carriageway cd;
  cd.name = name;
  cd.offset = m.offset + outward(m, ctx.sigma) * (ctx.width + kNoseClearance);
  cd.standard = ctx.ramp_standard;
  cd.lanes = 1;
  cd.start = s_cw + range.from;
  cd.end = s_cw + range.to;
  cd.shift = kCdShift;
  cd.side = m.side;
  cd.along = m.along;
  cd.cd = true;
  // `m` refers into this vector, and growing it may move the elements, so `m` must not be used
  // after this line.
  ctx.carriageways.push_back(std::move(cd));
  return ctx.carriageways.size() - 1;
}

support::Result<void, CorridorError> request_ramps(PlanContext& ctx, const InterchangeCrossing& x,
                                                   const CrossroadProfile& profile,
                                                   const LoopSide& side, PlanInterchange& record) {
  const std::size_t main = first_carriageway(ctx.carriageways, side.side, true);
  const double s_cw = centre_station(ctx.carriageways[main], x.s, ctx.length);
  const LocalFrame frame = side_frame(ctx, x, side.side);
  std::optional<std::size_t> cd;
  // The collector comes before the ramps because those marked `cd` are attached by its index.
  if (side.cd_range) cd = add_collector(ctx, x, side, main, s_cw, record);

  for (const InterchangeRamp& ramp : side.ramps) {
    const std::string name = format("{}_{}_{}", x.slug, side_word(side.side), ramp.suffix);
    double t = 0;
    if (ramp.crossroad_station) {
      t = *ramp.crossroad_station;
    } else {
      // A ramp that joins the motorway starts at the crossroad and one that leaves it ends there;
      // that point's y is its distance from the centre line.
      const core::PlanPoint end = ramp.on ? ramp.path.points.front() : ramp.path.points.back();
      KORVANE_TRY_ASSIGN(t, station_at_distance(x, side.side, end.y));
    }
    const double z = crossroad_point(x, profile, t).z;
    KORVANE_ASSERT(!ramp.cd || cd, "a collector-distributor ramp has its road");
    ctx.requests.push_back(place_ramp(ramp, frame, z, s_cw, name, ramp.cd ? *cd : main));
    record.roads.push_back(name);
  }
  return {};
}

}  // namespace

support::Result<void, CorridorError> assemble_loop_interchange(
    PlanContext& ctx, const InterchangeCrossing& x, const CrossroadProfile& profile,
    const CrossroadPieces& pieces, std::span<const LoopSide> sides, PlanInterchange record) {
  const InterchangeSpec& spec = *x.spec;
  DrivingLanes lanes{driving_lane_indices(spec.crossroad_lanes, core::Direction::Forward),
                     driving_lane_indices(spec.crossroad_lanes, core::Direction::Backward)};
  if (lanes.forward.empty() || lanes.backward.empty()) {
    return support::fail(
        refusal(format("{}: the crossroad needs a driving lane each way", spec.name)));
  }
  if (auto ok = connect_terminals(ctx, x, pieces, sides, lanes, record); !ok) return ok;
  for (const LoopSide& side : sides) {
    if (auto ok = request_ramps(ctx, x, profile, side, record); !ok) return ok;
  }
  ctx.plan.interchanges.push_back(std::move(record));
  return {};
}

}  // namespace korvane::environment
