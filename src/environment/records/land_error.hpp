// The error of the land steps of the environment stage: the land surface, its land covers,
// the foundations and the sites.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/geometry_error.hpp"
#include "core/map/tin.hpp"

namespace korvane::environment {

struct LandError {
  enum class Kind : std::uint8_t {
    Message,       // a sentence: "land: {}"
    Geometry,      // an outline that is no polygon: "land: {}"
    Tin,           // a surface the TIN refused: "land: {}"
    AlreadyOnMap,  // an identifier already taken: "{} is already on the map"
    OutOfMemory,   // an allocation that failed, what was being done: "land: {}"
    Stopped,       // the caller stopped the work
  };

  Kind kind = Kind::Message;
  // Message: the sentence; AlreadyOnMap: the identifier; OutOfMemory: "out of memory {doing}"
  std::string text;
  core::GeometryError geometry;  // Geometry
  core::TinError tin;            // Tin

  static LandError message_text(std::string text) { return {Kind::Message, std::move(text), {}, {}}; }
  static LandError geometry_error(core::GeometryError error) {
    return {Kind::Geometry, {}, error, {}};
  }
  static LandError tin_error(core::TinError error) { return {Kind::Tin, {}, {}, error}; }
  static LandError already_on_map(std::string identifier) {
    return {Kind::AlreadyOnMap, std::move(identifier), {}, {}};
  }
  // `doing`: "placing 15700000 nodes" gives "land: out of memory placing 15700000 nodes".
  static LandError out_of_memory(std::string_view doing) {
    return {Kind::OutOfMemory, "out of memory " + std::string(doing), {}, {}};
  }
  static LandError stopped() { return {Kind::Stopped, {}, {}, {}}; }

  // The display text.
  std::string message() const;

  friend bool operator==(const LandError&, const LandError&) = default;
};

}  // namespace korvane::environment
