// One ramp of an interchange side, drawn in the side's local frame.
#pragma once

#include <optional>
#include <string>

#include "corridors/ramps/plan_path.hpp"

namespace korvane::environment {

struct InterchangeRamp {
  std::string suffix;  // names the ramp within its side: "off", "on", "loop", ...
  PlanPath path;       // local, in the ramp's direction of travel
  double station = 0;  // of its nose, from the interchange's station along the carriageway
  bool cd = false;     // leaves or joins the collector-distributor road
  bool on = false;     // merges into the motorway: the nose is at the path's end
  // Laid on the real carriageway and crossroad: the heading of travel at its first point
  // (else +x for an off ramp) and the crossroad's station at its crossroad end (else found
  // from its distance to the centre line).
  std::optional<double> start_heading;
  std::optional<double> crossroad_station;
  double loop_radius = 0;  // of a loop's turns; 0 for a ramp that is no loop

  friend bool operator==(const InterchangeRamp&, const InterchangeRamp&) = default;
};

}  // namespace korvane::environment
