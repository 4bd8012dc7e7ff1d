// Buildings and their parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// The road a building faces.
struct Frontage {
  RoadId road;
  Side side = Side::Left;
  double station = 0;

  friend bool operator==(const Frontage&, const Frontage&) = default;
};

struct Building {
  BuildingId id;
  std::vector<BuildingPartId> parts;  // lowest first
  std::string kind;  // the word the building rules emitted the building with
  std::optional<Frontage> frontage;

  friend bool operator==(const Building&, const Building&) = default;
};

enum class RoofShape : std::uint8_t { Flat = 0, Skillion = 1, Gabled = 2, Hipped = 3, Pyramidal = 4 };

struct Roof {
  RoofShape shape = RoofShape::Flat;
  double height = 0;     // above the wall top
  double direction = 0;  // radians, anticlockwise from +x

  friend bool operator==(const Roof&, const Roof&) = default;
};

struct Solid {
  Footprint footprint;  // anticlockwise seen from above, each vertex at its base height
  double wall_height = 0;
  Roof roof;

  friend bool operator==(const Solid&, const Solid&) = default;
};

struct BuildingPart {
  BuildingPartId id;
  BuildingId building;
  Solid solid;
  std::optional<std::string> kind;  // set when the part is something its building is not
  std::uint32_t levels = 0;         // storeys

  friend bool operator==(const BuildingPart&, const BuildingPart&) = default;
};

}  // namespace korvane::core
