// The refusal of a corridor operation: checking, sampling, planning or laying out a ramp.
// Its display text reaches the caller unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/errors/geometry_error.hpp"

namespace korvane::environment {

struct CorridorError {
  enum class Kind : std::uint8_t {
    Geometry,            // geometry: a kernel's error, shown as its own text
    DesignSpeed,         // value: km/h
    NothingToName,       // text: the corridor's name as given
    TooFewCentrePoints,
    LaneCount,           // count
    RepeatedPoint,
    CentreTooLong,
    Message,             // text: the whole sentence
  };

  Kind kind = Kind::Message;
  core::GeometryError geometry;
  std::string text;
  double value = 0;
  std::uint64_t count = 0;
  // The caller's argument the error is about, when it refuses one ("kind"); not part of the
  // sentence (the module begins the sentence with it unless it names it, and notes it).
  std::string argument;

  static CorridorError from(core::GeometryError e);
  static CorridorError design_speed(double kmh);
  static CorridorError nothing_to_name(std::string_view name);
  static CorridorError too_few_centre_points();
  static CorridorError lane_count(std::uint64_t lanes);
  static CorridorError repeated_point();
  static CorridorError centre_too_long();
  static CorridorError message_text(std::string_view text);

  // The same error, said to be about the caller's argument `name`.
  CorridorError about(std::string_view name) && {
    argument = std::string(name);
    return std::move(*this);
  }

  // The display text: one sentence.
  std::string message() const;

  friend bool operator==(const CorridorError&, const CorridorError&) = default;
};

}  // namespace korvane::environment
