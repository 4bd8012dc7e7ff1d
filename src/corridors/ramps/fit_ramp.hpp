// A ramp laid between the real carriageway and the real crossroad of one interchange side:
// the turns and straights of its frame layout, with one straight's length and the station
// of its motorway end solved so that it meets both where they really run.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "corridors/ramps/local_frame.hpp"
#include "corridors/ramps/plan_path.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// The real geometry of one side in its local frame (+x along the side's carriageway, +y
// away from the centre line), which on a curve or a skewed crossroad is no longer the
// frame's own straight lines.
struct RealSide {
  double first = 0;  // the centre-line stations a motorway end may lie on
  double last = 0;
  // The point at centre-line station d, distance y from the centre line on the side.
  std::function<core::PlanPoint(double d, double y)> line_point;
  // The local heading of travel of the side's carriageway at centre-line station d.
  std::function<double(double d)> line_heading;
  // The centre-line station at local x along the frame's axis, and back: the carriageway
  // station of d less the crossing's.
  std::function<double(double x)> station_at;
  std::function<double(double d)> relative_station;
  // Where a ramp meets the crossroad `distance` from the centre line, `half` from its axis
  // before the crossroad (towards -x) or after it; heading outward along the crossroad, and
  // the crossroad's station there. The planner's refusal when the crossroad does not come
  // so far out.
  struct CrossroadEnd {
    Pose pose;
    double station = 0;
  };
  std::function<support::Result<CrossroadEnd, CorridorError>(double distance, bool after,
                                                             double half)>
      crossroad_end;
  // The distance from a point to the crossroad's axis between the crossing and `distance`
  // from the centre line on the side.
  std::function<double(core::PlanPoint p, double distance)> crossroad_gap;
};

// One piece of a ramp in its direction of travel: an arc (radius > 0, turn positive to the
// left) or a straight (radius 0). The piece marked free is a straight whose length is solved.
struct RampPiece {
  double radius = 0;
  double turn = 0;
  double length = 0;
  bool free = false;

  static RampPiece arc(double radius, double turn) { return {radius, turn, 0, false}; }
  static RampPiece straight(double length) { return {0, 0, length, false}; }
  static RampPiece solved() { return {0, 0, 0, true}; }
};

// The pieces of a ramp, given its heading of travel at the motorway end.
using RampPieces = std::function<std::vector<RampPiece>(double motorway_heading)>;

struct FittedRamp {
  PlanPath path;                         // in the direction of travel
  double start_heading = 0;              // of travel at the first point
  double station = 0;                    // centre-line station of the motorway end
  double straight = 0;                   // the solved length; negative: cannot reach
  std::vector<core::PlanPoint> centres;  // of its arcs, in order of travel
};

// Lays the ramp from its crossroad end (its start when `on`, its end otherwise) so that its
// motorway end lies on the line `y` from the centre line, heading along it: along the chord
// to where its nose's connector meets the line `nose_run` on along the carriageway (before
// the end of an off ramp, after an on ramp's), or along the carriageway where the nose lies
// far off (`nose_run` 0). Nothing when the motorway end would lie off the corridor or the
// solution does not settle; a negative `straight` means the turns alone overshoot the line
// (the path is then not drawn).
std::optional<FittedRamp> fit_ramp(const RealSide& real, const Pose& crossroad_end, bool on,
                                   double y, const RampPieces& pieces, double station_guess,
                                   double nose_run = 0);

// An angle brought into [from, from + 2π).
double wrap_from(double angle, double from);

}  // namespace korvane::environment
