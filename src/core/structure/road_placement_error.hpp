// The error of the structure code: placing bridges and tunnels on the roads of a built map.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/geometry_error.hpp"
#include "core/ids/id.hpp"

namespace korvane::core {

struct RoadPlacementError {
  enum class Kind : std::uint8_t {
    InvalidParameter,  // text
    RoadNotOnMap,      // road
    InvalidSpan,       // text
    AlreadyOnMap,      // text: the identifier
    Geometry,          // geometry
  };

  Kind kind = Kind::InvalidParameter;
  std::string text;
  RoadId road;
  GeometryError geometry;

  static RoadPlacementError invalid_parameter(std::string text);
  static RoadPlacementError road_not_on_map(RoadId road);
  static RoadPlacementError invalid_span(std::string text);
  static RoadPlacementError already_on_map(std::string_view id);
  static RoadPlacementError from(GeometryError error);

  // The display text: one sentence that reaches the caller unchanged.
  std::string message() const;

  friend bool operator==(const RoadPlacementError&, const RoadPlacementError&) = default;
};

}  // namespace korvane::core
