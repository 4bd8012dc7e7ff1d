/*
 * Builds the refusals of the structure code and turns them into display text. Each factory sets
 * the kind and the fields that kind reads, leaving the rest at their defaults. A refusal of one
 * stretch keeps its structure and span number apart from the text; message does not add them, so
 * said_of_spans must be called first where they should show.
 */
#include "core/structure/road_placement_error.hpp"

#include <utility>

#include "support/format.hpp"

namespace korvane::core {

RoadPlacementError RoadPlacementError::invalid_parameter(std::string text) {
  RoadPlacementError e;
  e.kind = Kind::InvalidParameter;
  e.text = std::move(text);
  return e;
}

RoadPlacementError RoadPlacementError::road_not_on_map(RoadId road) {
  RoadPlacementError e;
  e.kind = Kind::RoadNotOnMap;
  e.road = std::move(road);
  return e;
}

RoadPlacementError RoadPlacementError::invalid_span(std::string text) {
  RoadPlacementError e;
  e.kind = Kind::InvalidSpan;
  e.text = std::move(text);
  return e;
}

RoadPlacementError RoadPlacementError::invalid_stretch(std::string_view structure,
                                                       std::uint64_t span, std::string text) {
  RoadPlacementError e = invalid_span(std::move(text));
  e.structure = std::string(structure);
  e.span = span;
  return e;
}

RoadPlacementError RoadPlacementError::said_of_spans() && {
  if (kind == Kind::InvalidSpan && span) {
    // Structure "bridge/0", span 2 and text "too short" give "bridge/0: spans[2] too short".
    text = support::format("{}: spans[{}] {}", structure, *span, text);
    // With the span cleared, a second call adds no second prefix.
    span.reset();
  }
  return std::move(*this);
}

RoadPlacementError RoadPlacementError::already_on_map(std::string_view id) {
  RoadPlacementError e;
  e.kind = Kind::AlreadyOnMap;
  e.text = std::string(id);
  return e;
}

RoadPlacementError RoadPlacementError::from(GeometryError error) {
  RoadPlacementError e;
  e.kind = Kind::Geometry;
  e.geometry = error;
  return e;
}

std::string RoadPlacementError::message() const {
  switch (kind) {
    case Kind::InvalidParameter:
    case Kind::InvalidSpan:
      return text;
    case Kind::RoadNotOnMap:
      return support::format("{} is no road on the map", road);
    case Kind::AlreadyOnMap:
      return support::format("{} is already on the map", text);
    case Kind::Geometry:
      return geometry.message();
  }
  return {};
}

}  // namespace korvane::core
