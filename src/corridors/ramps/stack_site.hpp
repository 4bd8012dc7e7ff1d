// What the flyover layout of a stack reads, and the ramps it lays.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/map/metadata.hpp"
#include "core/map/values.hpp"
#include "corridors/plan/carriageway.hpp"
#include "corridors/plan/sampled_line.hpp"
#include "corridors/plan/sampled_line_index.hpp"
#include "corridors/plan/station_fns.hpp"
#include "environment/records/design_standard.hpp"

namespace korvane::environment {

// The fixed measures of a stack's ramps.
struct StackMeasures {
  double run_out = 0;  // K: from the crossing to a direct ramp's nose, beyond the reach
  double radius = 0;   // R, of the flyovers
  double c8 = 0;       // (R + a) / √2, a = w + 3
  double d = 0;        // R − c8: the flyovers' legs from the axes
  double e2 = 0;       // the direct ramps' legs from the axes
  double r2 = 0;       // radius of the direct ramps
};

// From the corridor's standard and its edge offset E: K the longer speed-change lane with its
// taper and 130 m, R the least that takes a flyover 10.5 m clear of the outer edges (57.75 m
// at least).
StackMeasures stack_measures(const DesignStandard& standard, double edge);

// One motorway line: the corridor's centre line or the branch's, with its nearest-point
// index and its height at a station (the branch's lift included).
struct StackLine {
  const SampledLine* line = nullptr;
  const SampledLineIndex* index = nullptr;
  StationFn<double> height;
};

struct StackSite {
  std::string_view name;  // the interchange's, as given
  std::string_view slug;
  StackLine corridor;
  StackLine branch;
  std::span<const Carriageway> carriageways;  // the corridor's
  double width = 0;                           // W
  double edge = 0;                            // E = median/2 + W
  double sigma = -1;                          // +1 under left-hand traffic
  double station = 0;                         // s*, the crossing on the corridor
  core::PlanPoint origin;                     // O, the centre line's point there
  double heading = 0;                         // θ, its heading there
  double branch_station = 0;                  // s_b, O on the branch
  core::Handedness handedness = core::Handedness::RightHand;
  double half_median = 0;
  StackMeasures measures;
  double h_main = 0;  // the corridor's greatest height round the crossing
  double level_step = 0;
  DesignStandard ramp_standard;
  double lift_half_length = 0;  // D_b, of the branch's elevated stretch
};

// One of the eight ramps, from the nose it leaves to the nose it joins.
struct StackRamp {
  std::string name;
  std::vector<core::Point3> points;
  std::size_t carriageway = 0;  // of the corridor nose
  double station = 0;           // the corridor nose, in the carriageway's own stations
  double branch_station = 0;    // the branch nose, in its carriageway's own stations
  double deck_from = 0;         // plan stations along the points; 0 and 0 for a direct ramp
  double deck_to = 0;
  bool flyover = false;
  bool on = false;  // joins the corridor
  core::Side branch_side = core::Side::Left;

  friend bool operator==(const StackRamp&, const StackRamp&) = default;
};

}  // namespace korvane::environment
