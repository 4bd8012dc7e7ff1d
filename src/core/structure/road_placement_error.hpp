// The error of the structure code: placing bridges and tunnels on the roads of a built map.
#pragma once

#include <cstdint>
#include <optional>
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
  // An InvalidSpan of one stretch: the structure it was to carry it, and the stretch's place
  // among the structure's spans (none for a refusal of the spans as a whole).
  std::string structure;
  std::optional<std::uint64_t> span;

  static RoadPlacementError invalid_parameter(std::string text);
  static RoadPlacementError road_not_on_map(RoadId road);
  static RoadPlacementError invalid_span(std::string text);
  // "road/main 10.0–10.5 is not a stretch of a road 120.0 m long", of span `span` of
  // `structure`.
  static RoadPlacementError invalid_stretch(std::string_view structure, std::uint64_t span,
                                            std::string text);
  static RoadPlacementError already_on_map(std::string_view id);
  static RoadPlacementError from(GeometryError error);

  // The same refusal, a stretch's said of the caller's `spans` and of the structure:
  // "structure/main/bridge/0: spans[0] road/main 10.0–10.5 is not a stretch of a road 120.0 m
  // long". What a caller described is refused so; what a stage or a file put there is not.
  RoadPlacementError said_of_spans() &&;

  // The display text: one sentence that reaches the caller unchanged.
  std::string message() const;

  friend bool operator==(const RoadPlacementError&, const RoadPlacementError&) = default;
};

}  // namespace korvane::core
