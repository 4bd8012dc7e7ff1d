// A road as the caller describes it: reference line, cross sections of lanes, profiles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/lane_height.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/lane.hpp"
#include "core/map/metadata.hpp"
#include "core/map/road.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// One lane as described; the value the Python `Lane` wraps.
struct LaneSpec {
  std::optional<double> speed_limit;  // metres per second
  WidthProfile width;
  LaneHeight height;
  BoundaryMarking left_marking;
  BoundaryMarking right_marking;
  Direction direction = Direction::Forward;
  std::optional<Side> side;  // absent: follows from the direction and the traffic side
  LaneType lane_type = LaneType::Driving;

  friend bool operator==(const LaneSpec&, const LaneSpec&) = default;
};

// A cross section: its lanes outwards from the reference line on each side, from a station on.
struct SectionSpec {
  std::vector<LaneSpec> lanes;
  double station = 0;

  friend bool operator==(const SectionSpec&, const SectionSpec&) = default;
};

struct RoadSpec {
  std::optional<double> speed_limit;  // metres per second
  Curve reference_line;
  std::vector<SectionSpec> cross_sections;  // the first at station 0
  std::vector<Poly3Piece> superelevation;   // radians
  PavementProfile pavement;
  std::optional<std::string> name;
  RoadType road_type = RoadType::Town;
  RoadForm form = RoadForm::Unspecified;
  // Points sampled from a designed curve (a planner's road): its corners are rounded with the
  // radius of the curve the points lie on rather than the least one the lanes allow.
  bool sampled_curve = false;

  friend bool operator==(const RoadSpec&, const RoadSpec&) = default;
};

// The default road: one cross section of `lanes` at station 0, no banking, no name, a town
// road of unspecified form.
RoadSpec road_cross_sections(Curve reference_line, std::vector<LaneSpec> lanes);

// The number of lanes over all cross sections.
std::uint64_t lane_count(const RoadSpec& road);

// A lane's stated side, or the side its direction takes under the traffic side: right for a
// forward lane under right-hand traffic or a backward lane under left-hand traffic.
Side resolved_side(const LaneSpec& lane, Handedness handedness);

}  // namespace korvane::core
