// A corridor, an interchange and a lone slip road as a caller states them, words and all,
// checked into the records the planner reads. Only what a caller can get wrong before
// planning is checked here; the geometry, the stations and the numbers are the planner's. A
// refused word is said to be about the argument that gave it (CorridorError::argument).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/description/road_desc.hpp"
#include "core/geometry/point.hpp"
#include "core/geometry/vertical_profile.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/corridor_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct CorridorRequest {
  std::string name{};
  std::vector<core::Point3> centre{};
  double design_speed = 100.0;  // km/h
  std::vector<core::ProfilePoint> profile{};
  std::uint64_t lanes = 2;
  std::string structures = "auto";
  std::vector<Stretch> elevated{};
  double elevated_height = 9.0;
  std::vector<Stretch> sunken{};
  double sunken_depth = 10.0;
  std::optional<double> end_transition{};
  bool shared_deck = false;
  std::optional<std::string> urban{};
};

// In this order, the first failure refused: the design speed (DesignStandard::for_speed),
// "structures is auto or explicit, not {}", "urban is elevated or sunken, not {}" (words
// exact, quoted), then check_corridor. The town and the handedness are left empty: they
// are the map's (project/corridor_edits.hpp).
support::Result<CorridorSpec, CorridorError> corridor_spec_from(CorridorRequest request);

struct InterchangeRequest {
  std::string name{};
  double at = 0;
  std::vector<core::Point3> crossroad{};
  std::vector<core::LaneSpec> crossroad_lanes{};
  std::string kind = "diamond";
  std::optional<std::string> side{};
  bool over = true;
  std::string control = "signal";
  double terminal = 80.0;
  double reach = 320.0;
};

// The kind ("unknown interchange {}; diamond, ..."), then for a trumpet, half diamond or
// directional interchange its side (required; "left" or "right"), then the control. The
// other kinds ignore `side`, whatever it holds, and keep none.
support::Result<InterchangeSpec, CorridorError> interchange_spec_from(InterchangeRequest request);

// "a side is left or right, not {}", the word quoted.
support::Result<core::Side, CorridorError> corridor_side(const std::string& word);

}  // namespace korvane::environment
