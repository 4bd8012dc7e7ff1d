// The motorway sides of a trumpet and a cloverleaf laid on the real carriageway and the
// real crossroad, for a corridor that curves or a crossroad that crosses it off square. Each
// ramp keeps the turns and radii of its frame layout; its straight and its station are
// solved so that it leaves or joins the carriageway along it and meets the crossroad at its
// edge, along it. Where the frame is the real geometry (a straight corridor under a square
// crossroad) the frame layouts stand as they are.
#pragma once

#include <string>

#include "corridors/ramps/fit_ramp.hpp"
#include "corridors/ramps/loop_side.hpp"
#include "corridors/ramps/trumpet_slip_roads.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// What a refusal of a fitted layout says: the interchange's name as the caller gave it, and
// why the layout cannot be made there ("the cloverleaf cannot be laid out where ...").
struct SideWords {
  std::string name;
  std::string cannot;
};

// Whether the side's real lines are the frame's, within a micrometre, over the reach.
bool frame_fits(const RealSide& real, const QuadrantSite& site);

// cloverleaf_quadrant on the real lines. A loop that cannot come down to the
// collector-distributor road moves the inner terminal out.
support::Result<LoopSide, CorridorError> fitted_cloverleaf_quadrant(const QuadrantSite& site,
                                                                    const RealSide& real,
                                                                    const SideWords& words);

// trumpet_loop_side on the real lines; the stem moves out where the ramps need the room.
support::Result<LoopSide, CorridorError> fitted_trumpet_loop_side(const QuadrantSite& site,
                                                                  double structure_half,
                                                                  const RealSide& real,
                                                                  const SideWords& words);

// trumpet_slip_roads on the real lines; the meeting moves out where a turn needs the room.
support::Result<TrumpetSlipRoads, CorridorError> fitted_trumpet_slip_roads(
    const QuadrantSite& site, double least_meet, const RealSide& real, const SideWords& words);

}  // namespace korvane::environment
