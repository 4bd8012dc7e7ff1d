// A lane of the built map, with its edges, boundaries and markings.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "core/geometry/curve.hpp"
#include "core/geometry/lane_height.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/ids/id.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

enum class Direction : std::uint8_t {
  Forward = 0,   // traffic runs with increasing station
  Backward = 1,
};

enum class LaneType : std::uint8_t {
  Driving = 0,
  Shoulder = 1,
  Border = 2,
  Sidewalk = 3,
  Biking = 4,
  Parking = 5,
  Restricted = 6,
  None = 7,
};

enum class LineStyle : std::uint8_t {
  None = 0,
  Solid = 1,
  Broken = 2,
  SolidSolid = 3,
  BrokenSolid = 4,
  SolidBroken = 5,
  Curbstone = 6,
};

enum class LineColor : std::uint8_t { White = 0, Yellow = 1 };

struct BoundaryMarking {
  LineStyle marking = LineStyle::None;
  LineColor color = LineColor::White;

  friend bool operator==(const BoundaryMarking&, const BoundaryMarking&) = default;
};

struct LaneEndpoint {
  LaneId lane;
  End end = End::Start;

  friend bool operator==(const LaneEndpoint&, const LaneEndpoint&) = default;
};

// Edge 0 is the lane-offset line; positive edges lie to its left, negative to its right.
// A well-formed lane has left_edge = right_edge + 1. The one-byte members stand together, so
// that a map's many lanes take no room for padding between them.
struct Lane {
  LaneId id;
  RoadId road;
  std::uint64_t index = 0;    // position among all lanes of the road
  std::uint64_t ordinal = 0;  // 1 for the lane nearest the lane-offset line, counting outwards
  Side side = Side::Left;
  Direction direction = Direction::Forward;
  LaneType lane_type = LaneType::Driving;
  BoundaryMarking left_marking;
  BoundaryMarking right_marking;
  WidthProfile width;
  LaneHeight height;
  std::optional<SpeedLimit> speed_limit;
  std::uint64_t section = 0;  // index into the road's sections
  std::pair<double, double> station_range;  // start and end station of the section
  std::int32_t left_edge = 0;
  std::int32_t right_edge = 0;
  double left_offset = 0;   // lateral offsets of the two edges at the section's start
  double right_offset = 0;
  Curve left_boundary;
  Curve right_boundary;
  Curve centerline;

  friend bool operator==(const Lane&, const Lane&) = default;
};

}  // namespace korvane::core
