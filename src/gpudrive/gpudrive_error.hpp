// The one error of the GPUDrive export. Numbers inside its texts are written by `{}` of
// support::format: the shortest decimal that reads back, never an exponent ("0.1", "-0",
// "1000000000000000000000", "NaN", "inf").
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/geometry_error.hpp"
#include "export/export_error.hpp"

namespace korvane::gpudrive {

struct GpuDriveError {
  enum class Kind : std::uint8_t {
    Geometry,   // the geometry error's own text
    NoRoute,    // "no agent route could be found: {}. A GPUDrive scene is ..."
    Unusable,   // "the scenario is unusable: {}"
    Malformed,  // "the GPUDrive scene is malformed: {}"
    Io,         // the text unchanged: "{path}: {the system's description}"
  };

  Kind kind = Kind::Io;
  core::GeometryError geometry;  // Geometry
  std::string text;              // every other kind

  GpuDriveError() = default;
  // A geometry kernel's failure passed on (KORVANE_TRY).
  GpuDriveError(core::GeometryError error) : kind(Kind::Geometry), geometry(error) {}

  static GpuDriveError no_route(std::string reason) { return {Kind::NoRoute, std::move(reason)}; }
  static GpuDriveError unusable(std::string message) {
    return {Kind::Unusable, std::move(message)};
  }
  static GpuDriveError malformed(std::string description) {
    return {Kind::Malformed, std::move(description)};
  }
  static GpuDriveError io(std::string sentence) { return {Kind::Io, std::move(sentence)}; }

  // The display text.
  std::string message() const;

  // The export's error of the format's own kind, with this sentence.
  operator exports::ExportError() const { return exports::ExportError::format(message()); }

  friend bool operator==(const GpuDriveError&, const GpuDriveError&) = default;

 private:
  GpuDriveError(Kind k, std::string t) : kind(k), text(std::move(t)) {}
};

}  // namespace korvane::gpudrive
