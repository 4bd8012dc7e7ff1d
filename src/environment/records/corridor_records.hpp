// A motorway corridor as the caller describes it, before anything of it is planned: the
// centre line, the design standard and options, its interchanges and its lone slip roads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/description/road_desc.hpp"
#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/vertical_profile.hpp"
#include "core/map/metadata.hpp"
#include "core/map/values.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/design_standard.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// A street of the town a corridor runs through, and its half-width in metres.
struct TownStreet {
  std::vector<core::PlanPoint> points;
  double half_width = 0;

  friend bool operator==(const TownStreet&, const TownStreet&) = default;
};

struct TownFeatures {
  std::vector<TownStreet> streets;
  std::vector<std::vector<core::PlanPoint>> pads;  // outlines

  friend bool operator==(const TownFeatures&, const TownFeatures&) = default;
};

// A stretch of centre-line stations.
struct Stretch {
  double from = 0;
  double to = 0;

  friend bool operator==(const Stretch&, const Stretch&) = default;
};

// In code order: diamond is 0, stack 6.
enum class InterchangeKind : std::uint8_t {
  Diamond = 0,
  HalfDiamond = 1,
  Parclo = 2,
  Trumpet = 3,
  Cloverleaf = 4,
  Directional = 5,
  Stack = 6,
};

enum class TerminalControl : std::uint8_t { Signal = 0, Yield = 1 };

enum class UrbanForm : std::uint8_t { Elevated = 0, Sunken = 1 };

struct InterchangeSpec {
  std::string name;                             // as given
  std::vector<core::Point3> crossroad;          // at ground level
  std::vector<core::LaneSpec> crossroad_lanes;
  double at = 0;                                // centre-line station
  double terminal = 80.0;                       // m
  double reach = 320.0;                         // m
  InterchangeKind kind = InterchangeKind::Diamond;
  // As given; only trumpets, half diamonds and directional interchanges read it.
  std::optional<core::Side> side;
  bool over = true;
  TerminalControl control = TerminalControl::Signal;

  friend bool operator==(const InterchangeSpec&, const InterchangeSpec&) = default;
};

// A lone slip road.
struct RampSpec {
  std::string name;    // as given
  double at = 0;       // centre-line station of the nose
  core::Point3 end;    // the open end, where a street is to be joined
  bool on = false;     // true: onto the carriageway
  core::Side side = core::Side::Right;

  friend bool operator==(const RampSpec&, const RampSpec&) = default;
};

struct CorridorSpec {
  std::optional<double> end_transition;      // m
  std::string name;                          // as given
  std::vector<core::Point3> centre;          // z is the vertical alignment without a profile
  std::vector<core::ProfilePoint> profile;   // (station, height); may be empty
  std::vector<Stretch> elevated;             // lifted by elevated_height
  std::vector<Stretch> sunken;               // dropped by sunken_depth
  std::vector<InterchangeSpec> interchanges; // in the order added
  std::vector<RampSpec> ramps;               // in the order added
  DesignStandard standard;
  std::uint64_t lanes = 2;                   // driving lanes each way, 1 to 6
  double elevated_height = 9.0;
  double sunken_depth = 10.0;
  bool explicit_structures = false;          // structures "explicit" rather than "auto"
  bool shared_deck = false;
  std::optional<UrbanForm> urban;
  TownFeatures town;                         // empty unless urban is set
  core::Handedness handedness = core::Handedness::RightHand;

  // The centre-line height at station s: the profile's, lifted over the elevated stretches
  // and dropped into the sunken ones (overlaps add up).
  static double height_at(const CorridorSpec& spec, const core::VerticalProfile& profile,
                          double s);

  friend bool operator==(const CorridorSpec&, const CorridorSpec&) = default;
};

// The checks every corridor passes before it is kept or planned, the first failure ending
// them: a name that normalises to something, two centre points, 1 to 6 lanes. The centre
// line's geometry is left to the sampling.
support::Result<void, CorridorError> check_corridor(const CorridorSpec& spec);

}  // namespace korvane::environment
