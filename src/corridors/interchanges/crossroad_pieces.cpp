/*
 * Cuts the crossroad at its ramp terminals and adds the resulting roads, any overpass and the
 * ground points to the shared plan. Wanted distances become stations, and the sorted stations fix
 * both the cuts and the numbering of the pieces. The profile must exist first, because it gives
 * the road points their heights and the structure its half-length.
 */
#include "corridors/interchanges/crossroad_pieces.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "corridors/plan/station_order.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kShortestPiece = 5.0;
constexpr double kPointStep = 5.0;
constexpr double kGroundStep = 10.0;
constexpr double kSpanInset = 1.0;  // of an overpass's span from the piece's ends

// Whether station t lies beyond a terminal where the crossroad stops, away from the crossing.
bool beyond_a_stop(const InterchangeCrossing& x, std::span<const CrossroadTerminal> terminals,
                   double t) {
  return std::any_of(terminals.begin(), terminals.end(), [&](const CrossroadTerminal& k) {
    return k.crossroad_ends && (k.station > x.t ? t > k.station : t < k.station);
  });
}

std::vector<core::Point3> piece_points(const InterchangeCrossing& x,
                                       const CrossroadProfile& profile, double a, double b) {
  // Rounding up keeps the spacing at 5 m or less with both ends included: 23 m gives 5 steps of
  // 4.6 m, so 6 points.
  const std::uint64_t n =
      std::max<std::uint64_t>(core::to_count(std::ceil((b - a) / kPointStep)), 1);
  std::vector<core::Point3> points;
  points.reserve(n + 1);
  for (std::uint64_t j = 0; j <= n; ++j) {
    points.push_back(
        crossroad_point(x, profile, a + static_cast<double>(j) * (b - a) / static_cast<double>(n)));
  }
  return points;
}

}  // namespace

// Terminal k sits between pieces k and k + 1. With the crossing at 150 and terminals at 100 and
// 200, piece 1 is the inner one for both, and pieces 0 and 2 are the outer ones.
std::size_t inner_piece(const InterchangeCrossing& x, const CrossroadTerminal& terminal,
                        std::size_t k) {
  return terminal.station > x.t ? k : k + 1;
}

std::size_t outer_piece(const InterchangeCrossing& x, const CrossroadTerminal& terminal,
                        std::size_t k) {
  return terminal.station > x.t ? k + 1 : k;
}

support::Result<CrossroadPieces, CorridorError> lay_crossroad(
    PlanContext& ctx, const InterchangeCrossing& x, const CrossroadProfile& profile,
    std::span<const WantedTerminal> wanted, PlanInterchange& record) {
  const InterchangeSpec& spec = *x.spec;
  CrossroadPieces out;
  std::size_t on_side[2] = {0, 0};
  for (const WantedTerminal& w : wanted) {
    auto t = station_at_distance(x, w.side, w.distance);
    if (!t) return support::fail(std::move(t).error());
    // Counted before the sort, so the index follows the order in `wanted`, not the station.
    std::size_t& index = on_side[w.side == core::Side::Left ? 0 : 1];
    out.terminals.push_back({*t, w.side, index++, w.crossroad_ends, w.half});
  }
  std::stable_sort(out.terminals.begin(), out.terminals.end(),
                   [](const CrossroadTerminal& a, const CrossroadTerminal& b) {
                     return station_less(a.station, b.station);
                   });

  // Piece i runs from cuts[2 * i] to cuts[2 * i + 1]: terminals at 100 and 200 on a 300 m
  // crossroad, each with a half of 10, give 0-90, 110-190 and 210-300.
  std::vector<double> cuts{0};
  for (const CrossroadTerminal& k : out.terminals) {
    cuts.push_back(k.station - k.half);
    cuts.push_back(k.station + k.half);
  }
  cuts.push_back(x.length);

  const std::size_t count = out.terminals.size() + 1;
  out.pieces.assign(count, std::nullopt);
  std::vector<bool> missing(count, false);
  for (std::size_t k = 0; k < out.terminals.size(); ++k) {
    if (out.terminals[k].crossroad_ends) missing[outer_piece(x, out.terminals[k], k)] = true;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (missing[i]) continue;
    const double a = cuts[2 * i];
    const double b = cuts[2 * i + 1];
    // Where two junctions overlap b - a is negative and is refused here too, as is a NaN.
    if (!(b - a >= kShortestPiece)) {
      return support::fail(CorridorError::message_text(
          support::format("{}: the crossroad is too short for its terminals", spec.name)));
    }
    PlanRoad road;
    road.name = support::format("{}_cross_{}", x.slug, i);
    road.points = piece_points(x, profile, a, b);
    road.lanes = spec.crossroad_lanes;
    // The span counts from the piece's own start: a piece from 110 to 190 with the crossing at 150
    // and a half-length of 30 carries it from 10 to 70.
    if (spec.over && a < x.t && x.t < b) {
      const double ls = profile.half_length;
      ctx.plan.structures.push_back(
          PlanStructure{{PlanSpan{road.name, std::fmax(x.t - a - ls, kSpanInset),
                                  std::fmin(x.t - a + ls, (b - a) - kSpanInset)}},
                        core::BridgeForm::Overpass});
    }
    ctx.plan.crossroads.push_back(road.name);
    record.roads.push_back(road.name);
    out.pieces[i] = road.name;
    ctx.plan.roads.push_back(std::move(road));
  }

  for (std::uint64_t k = 0;; ++k) {
    const double t = static_cast<double>(k) * kGroundStep;
    if (!(t <= x.length)) break;
    // Skips rather than stops, since stations before an early stop or over the structure are
    // followed by ones that still count.
    if (!(std::fabs(t - x.t) > profile.half_length) || beyond_a_stop(x, out.terminals, t)) {
      continue;
    }
    ctx.plan.ground_points.push_back(crossroad_ground_point(x, t));
  }
  return out;
}

}  // namespace korvane::environment
