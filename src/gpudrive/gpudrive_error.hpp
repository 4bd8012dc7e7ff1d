// The one error of the GPUDrive export. Numbers inside its texts are written by `{}` of
// support::format: the shortest decimal that reads back, with an exponent only far from 1
// ("0.1", "-0", "1000000000000000000000", "1e+22", "NaN", "inf"). Its own kinds are below; a geometry kernel's
// failure and a file that cannot be read are the kinds every export shares
// (exports::ExportError), carried as Shared.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/geometry_error.hpp"
#include "export/export_error.hpp"

namespace korvane::gpudrive {

struct GpuDriveError {
  enum class Kind : std::uint8_t {
    NoRoute,    // "no agent route could be found: {}. A GPUDrive scene is ..."
    Unusable,   // "the scenario is unusable: {}"
    Malformed,  // "the GPUDrive scene is malformed: {}"
    Shared,     // a kind every export shares
  };

  Kind kind = Kind::Shared;
  std::string text;             // the own kinds
  exports::ExportError shared;  // Shared

  GpuDriveError() = default;
  GpuDriveError(exports::ExportError error) : kind(Kind::Shared), shared(std::move(error)) {}
  // A geometry kernel's failure passed on (KORVANE_TRY).
  GpuDriveError(core::GeometryError error) : GpuDriveError(exports::ExportError(error)) {}

  static GpuDriveError no_route(std::string reason) { return {Kind::NoRoute, std::move(reason)}; }
  static GpuDriveError unusable(std::string message) {
    return {Kind::Unusable, std::move(message)};
  }
  static GpuDriveError malformed(std::string description) {
    return {Kind::Malformed, std::move(description)};
  }

  // The display text.
  std::string message() const;

  // The export's error: a shared kind as it is, the others as the format's own.
  operator exports::ExportError() const { return exports::as_export_error(*this); }

  friend bool operator==(const GpuDriveError&, const GpuDriveError&) = default;

 private:
  GpuDriveError(Kind k, std::string t) : kind(k), text(std::move(t)) {}
};

// A geometry kernel's failure said of where the export met it (exports::said_at); any other
// error as it is.
GpuDriveError said_at(GpuDriveError error, std::string_view place);

}  // namespace korvane::gpudrive
