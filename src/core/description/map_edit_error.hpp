// The error of every editing operation on a map description and of every build stage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/geometry_error.hpp"
#include "core/errors/value_range_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct MapEditError {
  enum class Kind : std::uint8_t {
    Geometry,             // geometry
    ValueRange,           // value_range
    DuplicateIdentifier,  // subject: the identifier's text
    NoSuchRoad,           // subject: road
    NoSuchLane,           // subject: lane
    NoSuchJunction,       // subject: junction
    RoadHasNoLanes,       // subject: road
    NoLaneAtIndex,        // subject: road; index; count
    CannotConnect,        // subject: from lane; other: to lane; reason
    NoLanePairs,          // subject: road a; other: road b
    ConflictingLink,      // subject: road; reason
    CornerBetweenRoads,   // subject: road a; other: road b; angle (degrees); reason
    CornerInRoad,         // subject: road; index: vertex; angle (degrees); reason
    Message,              // reason: the whole text
  };

  Kind kind = Kind::Message;
  GeometryError geometry;
  ValueRangeError value_range;
  std::string subject;
  std::string other;
  std::string reason;
  std::uint64_t index = 0;
  std::uint64_t count = 0;
  double angle = 0;
  // The caller's argument the error is about, when the check knows it ("width_profile"); not
  // part of the sentence (the module puts it before the sentence and in the exception's note).
  std::string argument;

  MapEditError() = default;
  // The Geometry and ValueRange variants, as a routine that works with curves or checked
  // values reports them.
  MapEditError(GeometryError e) : kind(Kind::Geometry), geometry(e) {}
  MapEditError(ValueRangeError e) : kind(Kind::ValueRange), value_range(e) {}

  static MapEditError from(GeometryError e);
  static MapEditError from(ValueRangeError e);
  static MapEditError duplicate_identifier(std::string_view id);
  static MapEditError no_such_road(std::string_view road);
  static MapEditError no_such_lane(std::string_view lane);
  static MapEditError no_such_junction(std::string_view junction);
  static MapEditError road_has_no_lanes(std::string_view road);
  static MapEditError no_lane_at_index(std::string_view road, std::uint64_t index,
                                       std::uint64_t count);
  static MapEditError cannot_connect(std::string_view from, std::string_view to,
                                     std::string_view reason);
  static MapEditError no_lane_pairs(std::string_view a, std::string_view b);
  static MapEditError conflicting_link(std::string_view road, std::string_view reason);
  static MapEditError corner_between_roads(std::string_view a, std::string_view b,
                                           double angle_degrees, std::string_view reason);
  static MapEditError corner_in_road(std::string_view road, std::uint64_t vertex,
                                     double angle_degrees, std::string_view reason);
  static MapEditError message_text(std::string_view text);

  // The same error, said to be about the caller's argument `name` (unless it names one).
  MapEditError about(std::string_view name) && {
    if (argument.empty()) argument = std::string(name);
    return std::move(*this);
  }

  // The display text: one sentence that reaches the caller unchanged.
  std::string message() const;

  friend bool operator==(const MapEditError&, const MapEditError&) = default;
};

template <class T>
using EditResult = support::Result<T, MapEditError>;

}  // namespace korvane::core
