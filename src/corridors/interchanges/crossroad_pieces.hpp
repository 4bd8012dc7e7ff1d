// An interchange's crossroad cut into roads between its ramp terminals, with the overpass
// where it crosses over the motorway and its ground points.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/map/values.hpp"
#include "corridors/interchanges/crossroad_profile.hpp"
#include "corridors/interchanges/interchange_crossing.hpp"
#include "corridors/plan/plan_context.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// A terminal wanted on one side, `distance` from the centre line.
struct WantedTerminal {
  core::Side side = core::Side::Left;
  double distance = 0;
  bool crossroad_ends = false;  // the crossroad stops at it
  double half = 10;             // m of crossroad either side of it, left to its junction
};

struct CrossroadTerminal {
  double station = 0;  // along the crossroad
  core::Side side = core::Side::Left;
  std::size_t index = 0;  // among the terminals wanted on its side
  bool crossroad_ends = false;
  double half = 10;  // m of crossroad either side of it, left to its junction
};

struct CrossroadPieces {
  std::vector<CrossroadTerminal> terminals;  // by station
  // One more than the terminals: piece k ends before terminal k and piece k + 1 starts after
  // it, each the terminal's `half` away (10 m unless the terminal asks for more). A piece
  // beyond a terminal where the crossroad stops has no road.
  std::vector<std::optional<std::string>> pieces;
};

// Finds the terminals (wanted in order of side, then of distance), lays the pieces that
// exist as roads "{slug}_cross_{i}" at the profile's heights, names them crossroads, adds the
// overpass on the piece over the crossing when the crossroad goes over, and the ground
// points every 10 m outside the structure and short of any stop. The pieces' names open
// the interchange's roads.
support::Result<CrossroadPieces, CorridorError> lay_crossroad(
    PlanContext& ctx, const InterchangeCrossing& x, const CrossroadProfile& profile,
    std::span<const WantedTerminal> wanted, PlanInterchange& record);

// The piece between terminal k and the crossing, and the one beyond it.
std::size_t inner_piece(const InterchangeCrossing& x, const CrossroadTerminal& terminal,
                        std::size_t k);
std::size_t outer_piece(const InterchangeCrossing& x, const CrossroadTerminal& terminal,
                        std::size_t k);

}  // namespace korvane::environment
