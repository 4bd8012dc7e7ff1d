// Road objects: traffic lights, signs, stop lines, crosswalks and barriers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"

namespace korvane::core {

enum class LampColor : std::uint8_t { Red = 0, Yellow = 1, Green = 2 };

enum class Arrow : std::uint8_t {
  Up = 0,
  Down = 1,
  Left = 2,
  Right = 3,
  UpLeft = 4,
  UpRight = 5,
  DownLeft = 6,
  DownRight = 7,
};

struct LightBulb {
  Point3 position;
  LampColor color = LampColor::Red;
  std::optional<Arrow> arrow;

  friend bool operator==(const LightBulb&, const LightBulb&) = default;
};

struct LightHead {
  std::optional<double> height;  // how far the housing rises above its bottom edge
  std::vector<LightBulb> bulbs;

  friend bool operator==(const LightHead&, const LightHead&) = default;
};

struct TrafficLightObject {
  LightHead head;
  friend bool operator==(const TrafficLightObject&, const TrafficLightObject&) = default;
};

struct TrafficSignObject {
  std::string code;  // the sign's code as the caller gave it
  friend bool operator==(const TrafficSignObject&, const TrafficSignObject&) = default;
};

struct StopLineObject {
  friend bool operator==(const StopLineObject&, const StopLineObject&) = default;
};

struct CrosswalkObject {
  friend bool operator==(const CrosswalkObject&, const CrosswalkObject&) = default;
};

struct BarrierObject {
  std::string kind;  // the caller's kind word
  double height = 0;  // metres above the lane
  std::optional<StructureId> structure;  // the structure it stands on, for a parapet
  friend bool operator==(const BarrierObject&, const BarrierObject&) = default;
};

using ObjectKind = std::variant<TrafficLightObject, TrafficSignObject, StopLineObject,
                                CrosswalkObject, BarrierObject>;

struct PointGeometry {
  Point3 point;
  friend bool operator==(const PointGeometry&, const PointGeometry&) = default;
};

struct LineGeometry {
  Curve line;
  friend bool operator==(const LineGeometry&, const LineGeometry&) = default;
};

// A strip given by its two long sides.
struct BandGeometry {
  Curve left;
  Curve right;
  friend bool operator==(const BandGeometry&, const BandGeometry&) = default;
};

using ObjectGeometry = std::variant<PointGeometry, LineGeometry, BandGeometry>;

struct MapObject {
  ObjectId id;
  ObjectKind kind;
  ObjectGeometry geometry;
  std::vector<LaneId> lanes;  // the lanes the object serves

  friend bool operator==(const MapObject&, const MapObject&) = default;
};

}  // namespace korvane::core
