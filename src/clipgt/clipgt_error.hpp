// The one error of the ClipGT export. Numbers inside its texts are written by `{}` of
// support::format: the shortest decimal that reads back, never an exponent.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/geometry_error.hpp"

namespace korvane::clipgt {

struct ClipGtError {
  enum class Kind : std::uint8_t {
    Geometry,    // the geometry error's own text
    ClipId,      // "{quoted id} cannot be a clip id: ..."
    NoEgoRoute,  // "no ego route could be found: {}. ClipGT needs an egomotion track ..."
    Scenario,    // "the scenario is unusable: {}"
    Tables,      // "the ClipGT tables are malformed: {}"
    Io,          // the text unchanged: "{path}: {the system's description}"
  };

  Kind kind = Kind::Io;
  core::GeometryError geometry;  // Geometry
  std::string text;              // every other kind: the id, the reason or the sentence

  ClipGtError() = default;
  // A geometry kernel's failure passed on (KORVANE_TRY).
  ClipGtError(core::GeometryError error) : kind(Kind::Geometry), geometry(error) {}

  static ClipGtError clip_id(std::string id) { return {Kind::ClipId, std::move(id)}; }
  static ClipGtError no_ego_route(std::string reason) {
    return {Kind::NoEgoRoute, std::move(reason)};
  }
  static ClipGtError scenario(std::string reason) { return {Kind::Scenario, std::move(reason)}; }
  static ClipGtError tables(std::string reason) { return {Kind::Tables, std::move(reason)}; }
  static ClipGtError io(std::string sentence) { return {Kind::Io, std::move(sentence)}; }

  // The display text.
  std::string message() const;

  friend bool operator==(const ClipGtError&, const ClipGtError&) = default;

 private:
  ClipGtError(Kind k, std::string t) : kind(k), text(std::move(t)) {}
};

}  // namespace korvane::clipgt
