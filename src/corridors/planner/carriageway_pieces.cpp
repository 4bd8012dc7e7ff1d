/*
 * Cuts each carriageway into the pieces between its noses, leaving a gap for the junction at each
 * nose. collect_noses must run first: it hands the slip requests to their carriageways and sorts
 * them by station, and cut_pieces walks that order once from start to end. Both work on the shared
 * PlanContext.
 */
#include "corridors/planner/carriageway_pieces.hpp"

#include <algorithm>
#include <cmath>

#include "corridors/plan/station_order.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

// Half the length of a nose's junction, and the shortest piece of carriageway.
constexpr double kNoseHalf = 10.0;
constexpr double kShortestPiece = 30.0;

CarriagewayPiece piece(double start, double end, double speed, bool after_on, bool before_off) {
  CarriagewayPiece p;
  p.start = start;
  p.end = end;
  p.speed = speed;
  p.after_on = after_on;
  p.before_off = before_off;
  p.main = true;
  return p;
}

}  // namespace

void collect_noses(PlanContext& ctx) {
  for (const SlipRequest& request : ctx.requests) {
    // The index is not checked here, so each request must name an existing carriageway. Noses are
    // appended to the list, so this runs once per context.
    ctx.carriageways[request.carriageway].noses.push_back({request.station, request.on});
  }
  for (Carriageway& c : ctx.carriageways) {
    // Noses at equal stations keep the order of their requests, and a station that is not a number
    // sorts last.
    std::stable_sort(c.noses.begin(), c.noses.end(), [](const Nose& a, const Nose& b) {
      return station_less(a.station, b.station);
    });
  }
}

// For a carriageway from 0 to 1000 with noses at 200 and 500, the pieces are 0 to 190, 210 to 490
// and 510 to 1000. Noses must thus be at least 50 m apart and 40 m from either end.
support::Result<void, CorridorError> cut_pieces(PlanContext& ctx) {
  for (Carriageway& c : ctx.carriageways) {
    const double speed = piece_speed(ctx, c);
    c.pieces.clear();
    double e = c.start;
    bool previous_on = false;
    for (const Nose& nose : c.noses) {
      // Written to refuse a station that is not a number as well.
      if (!((nose.station - kNoseHalf) - e >= kShortestPiece)) {
        return support::fail(CorridorError::message_text(support::format(
            "{}: the slip road at {:.0} m on the {} carriageway is too close to another, or "
            "to the corridor's start",
            ctx.spec.name, centre_station(c, nose.station, ctx.length), side_word(c.side))));
      }
      // The flags tell what bounds the piece: after_on when the nose behind it joins, before_off
      // when the one ahead leaves.
      c.pieces.push_back(piece(e, nose.station - kNoseHalf, speed, previous_on, !nose.on));
      e = nose.station + kNoseHalf;
      previous_on = nose.on;
    }
    // Without noses the whole carriageway is one piece, however short.
    if (!c.noses.empty() && !(c.end - e >= kShortestPiece)) {
      return support::fail(CorridorError::message_text(
          support::format("{}: a slip road is too close to the corridor's end", ctx.spec.name)));
    }
    c.pieces.push_back(piece(e, c.end, speed, previous_on, false));
  }
  return {};
}

}  // namespace korvane::environment
