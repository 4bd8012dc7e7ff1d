// The one error of the SUMO export. The first one ends the export; nothing is written.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/geometry_error.hpp"

namespace korvane::sumo {

struct SumoError {
  enum class Kind : std::uint8_t {
    Geometry,             // a geometry kernel's error, its own text
    Unbuilt,              // "no SUMO element was built for {}"
    Georeference,         // "the network cannot be georeferenced: {}"
    Message,              // a complete sentence, as it is
    LateralAcceleration,  // "a curve's lateral acceleration has to be positive, not {}"
  };

  Kind kind = Kind::Message;
  core::GeometryError geometry;  // Geometry
  std::string text;              // Unbuilt, Georeference, Message
  double value = 0;              // LateralAcceleration

  SumoError() = default;
  // A geometry kernel's error passes on as it is (KORVANE_TRY on a kernel's result).
  SumoError(core::GeometryError error) : kind(Kind::Geometry), geometry(error) {}

  static SumoError unbuilt(std::string what) { return with_text(Kind::Unbuilt, std::move(what)); }
  static SumoError georeference(std::string reason) {
    return with_text(Kind::Georeference, std::move(reason));
  }
  static SumoError message_text(std::string sentence) {
    return with_text(Kind::Message, std::move(sentence));
  }
  static SumoError lateral_acceleration(double given) {
    SumoError error;
    error.kind = Kind::LateralAcceleration;
    error.value = given;
    return error;
  }

  // The display text: one complete sentence.
  std::string message() const;

  friend bool operator==(const SumoError&, const SumoError&) = default;

 private:
  static SumoError with_text(Kind kind, std::string text) {
    SumoError error;
    error.kind = kind;
    error.text = std::move(text);
    return error;
  }
};

}  // namespace korvane::sumo
