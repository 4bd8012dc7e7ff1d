// One motorway side of a trumpet or a cloverleaf, laid out in the side's local frame: +x
// along the side's carriageway, +y away from the centre line, the crossing at the origin.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/map/values.hpp"
#include "corridors/ramps/interchange_ramp.hpp"

namespace korvane::environment {

// What the planner knows of one side when it lays it out; metres.
struct QuadrantSite {
  double edge_offset = 0;        // outer edge of the side's carriageway from the centre line
  double ramp_width = 0;         // a ramp's paved width
  double lane_offset = 0;        // from a ramp's inner edge to its lane's centre line
  double slip_radius = 0;        // inner-edge radius of a slip road's curves
  double loop_radius = 0;        // inner-edge radius of a loop
  double cross_half_before = 0;  // the crossroad's half-width towards -x
  double cross_half_after = 0;   // towards +x
  double least_terminal = 0;     // nearest a terminal may sit to the centre line
  double terminal = 0;           // the interchange's arguments
  double reach = 0;

  friend bool operator==(const QuadrantSite&, const QuadrantSite&) = default;
};

// The centre-line radii of a loop and of a slip road's curves.
inline double loop_centre_radius(const QuadrantSite& site) {
  return site.loop_radius + site.lane_offset;
}
inline double slip_centre_radius(const QuadrantSite& site) {
  return site.slip_radius + site.lane_offset;
}

// How far from the crossroad's axis ramps meet it: the half-width, 6 m at least, and 0.5 m.
inline double cleared_half_width(double half_width) { return std::fmax(half_width, 6.0) + 0.5; }

// A ramp meeting the crossroad at a terminal.
struct TerminalArm {
  std::string suffix;     // of a ramp of the same side
  bool outbound = false;  // its crossroad end points away from the motorway
  bool arrives = false;   // it ends at the crossroad; false: it starts there

  friend bool operator==(const TerminalArm&, const TerminalArm&) = default;
};

// One junction on the crossroad.
struct RampTerminal {
  std::vector<TerminalArm> arms;
  std::string name;             // "near", "stem", "inner" or "outer"
  double distance = 0;          // from the centre line, along local y
  bool crossroad_ends = false;  // the crossroad stops here

  friend bool operator==(const RampTerminal&, const RampTerminal&) = default;
};

// Stations relative to the interchange's station along the side's carriageway.
struct StationRange {
  double from = 0;
  double to = 0;

  friend bool operator==(const StationRange&, const StationRange&) = default;
};

struct LoopSide {
  core::Side side = core::Side::Left;
  std::optional<StationRange> cd_range;  // the collector-distributor road, cloverleafs only
  std::vector<InterchangeRamp> ramps;
  std::vector<RampTerminal> terminals;

  friend bool operator==(const LoopSide&, const LoopSide&) = default;
};

}  // namespace korvane::environment
