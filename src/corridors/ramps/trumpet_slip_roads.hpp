// The plain off and on slip roads of one motorway side, meeting a crossroad that runs
// along local y: the open side of a trumpet and the near side of a directional interchange.
#pragma once

#include "corridors/ramps/interchange_ramp.hpp"
#include "corridors/ramps/loop_side.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Where the slip roads run: parallel to the carriageway at y = `run`, meeting the
// crossroad at distance `meet` from the centre line.
struct SlipRoadMeeting {
  double run = 0;
  double meet = 0;

  friend bool operator==(const SlipRoadMeeting&, const SlipRoadMeeting&) = default;
};

struct TrumpetSlipRoads {
  InterchangeRamp off;  // nose at -reach, leaving the carriageway
  double meet = 0;      // X: where both meet the crossroad
  InterchangeRamp on;   // nose at +reach, joining it

  friend bool operator==(const TrumpetSlipRoads&, const TrumpetSlipRoads&) = default;
};

// The meeting alone, drawing nothing; `least_meet` is the nearest the slip roads may meet
// the crossroad. Refuses, with no name in front, a reach too short for the slip roads.
support::Result<SlipRoadMeeting, CorridorError> slip_road_meeting(const QuadrantSite& site,
                                                                  double least_meet);

// The slip roads themselves. Also refuses a meeting so far out that the straights would
// need more points than a line of the plan may have.
support::Result<TrumpetSlipRoads, CorridorError> trumpet_slip_roads(const QuadrantSite& site,
                                                                    double least_meet);

}  // namespace korvane::environment
