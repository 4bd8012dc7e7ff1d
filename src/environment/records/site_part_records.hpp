// The site parts as the caller describes them: pits, heaps, pads, hills and rivers. Their
// checks and the land they shape are in environment/sites/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::environment {

// An open pit: an elliptical floor and benches stepped up from it to a rim at the height of
// the pit's centre.
struct PitSpec {
  std::string name{};                 // as the caller gave it
  std::optional<std::string> site{};  // none: the pit is its own site
  core::Point3 centre{};              // centre of the floor in plan; z is the rim height
  double heading = 0;                 // radians: the long axis, anticlockwise from +x
  double floor_length = 220.0;        // m, along the long axis
  double floor_width = 140.0;         // m, across it
  std::uint64_t benches = 6;
  double bench_height = 12.0;  // m: height of one face
  double bench_width = 10.0;   // m: the flat step between two faces
  double face_angle = 70.0;    // degrees: slope of every face

  friend bool operator==(const PitSpec&, const PitSpec&) = default;
};

// A heap of broken rock: a frustum of a cone standing on the country.
struct HeapSpec {
  std::string name{};  // the kind, when the caller gives none
  std::string kind{};  // what it is a heap of; its land cover's kind
  std::optional<std::string> site{};
  core::Point3 centre{};  // centre of the toe circle; z is the toe's height
  double radius = 0;      // m, of the toe circle
  double height = 0;      // m, of the flat top over the toe
  double repose = 37.0;   // degrees

  friend bool operator==(const HeapSpec&, const HeapSpec&) = default;
};

// A levelled yard inside an outline, on which buildings may be generated.
struct PadSpec {
  std::string name{};
  std::vector<core::Point3> outline{};          // anticlockwise seen from above (not checked)
  std::optional<std::string> building_rules{};  // resolved rule text; none: no buildings
  std::uint64_t seed = 0;                       // of the buildings
  std::optional<std::string> site{};

  friend bool operator==(const PadSpec&, const PadSpec&) = default;
};

// The country swelled along a crest line (one point for a round hill).
struct HillSpec {
  std::string name{};
  std::vector<core::Point3> crest{};  // only x and y shape the swell
  double width = 0;                   // m, foot to foot across the crest
  double height = 0;                  // m over the country

  friend bool operator==(const HillSpec&, const HillSpec&) = default;
};

// A river cut into the land along a centre line at bank-top height.
struct RiverSpec {
  std::string name{};
  std::optional<std::string> site{};
  std::vector<core::Point3> centre{};  // in the direction of flow; z is the bank-top height
  double width = 0;                    // m, bank top to bank top
  double depth = 0;                    // m, bank top down to the bed
  double bank_slope = 2.0;             // m of run per metre of fall

  friend bool operator==(const RiverSpec&, const RiverSpec&) = default;
};

}  // namespace korvane::environment
