// A corridor road sampled at most about 5 m apart, with the ground under each sample, the
// road's half-width there and whether the sample lies over water or on a structure.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "environment/land/ground_model.hpp"
#include "environment/records/site_output.hpp"

namespace korvane::environment {

// A road the motorway steps work: a corridor's road with the corridor's name, or a road with
// automatic structures that belongs to no corridor.
struct ProfileRoad {
  core::RoadId road;
  std::optional<std::string> corridor;

  friend bool operator==(const ProfileRoad&, const ProfileRoad&) = default;
};

// What the profiles read of one corridor of the description.
struct CorridorSetting {
  std::string name;
  bool structures_explicit = false;  // the corridor's structures were given, not automatic
  bool shared_deck = false;

  friend bool operator==(const CorridorSetting&, const CorridorSetting&) = default;
};

// Per-sample lists have one entry per sample, in station order.
struct CorridorProfile {
  std::vector<double> stations;
  std::vector<core::Point3> points;  // the reference line at each station
  std::vector<std::pair<double, double>> tangents;  // unit plan direction
  std::vector<double> ground;        // ground_height_at under each point
  std::vector<double> half_widths;   // max(left, −right) of the outer edges; 0 without them
  std::vector<bool> over_water;
  std::vector<bool> on_structure;    // within 1e-9 of one of the road's structure spans
  std::optional<std::string> corridor;
  core::RoadId road;
  bool shared_deck = false;
  bool carriageway = false;  // a motorway or carriageway road

  friend bool operator==(const CorridorProfile&, const CorridorProfile&) = default;
};

// One profile per road, in order. Skipped: roads of a corridor whose structures are explicit
// (the first setting of the road's corridor name decides), roads not on the map or inside a
// junction, and roads whose reference line cannot be sampled. The line is sampled at the
// map's step, and again with extra stations splitting every gap of more than 5.5 m into
// ⌈gap / 5⌉ equal parts; a sample is over water when a water outline holds it by the
// even-odd rule. The tangent of sample i runs from sample i − 1 to sample i + 1 (clamped to
// the ends), in plan.
std::vector<CorridorProfile> sample_corridor_profiles(std::span<const ProfileRoad> roads,
                                                      std::span<const CorridorSetting> settings,
                                                      const core::Map& map,
                                                      const GroundModel& ground,
                                                      std::span<const PlanRing> water);

}  // namespace korvane::environment
