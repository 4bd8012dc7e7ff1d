// One ramp of an interchange side, drawn in the side's local frame.
#pragma once

#include <string>

#include "corridors/ramps/plan_path.hpp"

namespace korvane::environment {

struct InterchangeRamp {
  std::string suffix;  // names the ramp within its side: "off", "on", "loop", ...
  PlanPath path;       // local, in the ramp's direction of travel
  double station = 0;  // of its nose, from the interchange's station along the carriageway
  bool cd = false;     // leaves or joins the collector-distributor road
  bool on = false;     // merges into the motorway: the nose is at the path's end

  friend bool operator==(const InterchangeRamp&, const InterchangeRamp&) = default;
};

}  // namespace korvane::environment
