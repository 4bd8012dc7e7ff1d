// The one error of the ClipGT export. Numbers inside its texts are written by `{}` of
// support::format: the shortest decimal that reads back, with an exponent only far from 1. Its
// own kinds are below; a geometry kernel's failure and a file that cannot be read or written
// are the kinds every export shares (exports::ExportError), carried as Shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors/geometry_error.hpp"
#include "export/export_error.hpp"

namespace korvane::clipgt {

// The most bytes a file's name holds on the file systems a clip is written to.
inline constexpr std::size_t kLongestFileName = 255;

struct ClipGtError {
  enum class Kind : std::uint8_t {
    ClipId,        // "{quoted id} cannot be a clip id: ..."
    ClipIdLength,  // "a clip id of {} bytes is too long: ..."
    NoEgoRoute,    // "no ego route could be found: {}. ClipGT needs an egomotion track ..."
    Scenario,      // "the scenario is unusable: {}"
    Tables,        // "the ClipGT tables are malformed: {}"
    Shared,        // a kind every export shares
  };

  Kind kind = Kind::Shared;
  std::string text;             // the own kinds: the id or the reason
  std::size_t longest_id = 0;   // ClipIdLength: the most bytes an id may have
  exports::ExportError shared;  // Shared

  ClipGtError() = default;
  ClipGtError(exports::ExportError error) : kind(Kind::Shared), shared(std::move(error)) {}
  // A geometry kernel's failure passed on (KORVANE_TRY).
  ClipGtError(core::GeometryError error) : ClipGtError(exports::ExportError(error)) {}

  static ClipGtError clip_id(std::string id) { return {Kind::ClipId, std::move(id)}; }
  // An id longer than `longest_id` bytes, which would name a file longer than a file's name
  // holds.
  static ClipGtError clip_id_length(std::string id, std::size_t longest_id) {
    ClipGtError error{Kind::ClipIdLength, std::move(id)};
    error.longest_id = longest_id;
    return error;
  }
  static ClipGtError no_ego_route(std::string reason) {
    return {Kind::NoEgoRoute, std::move(reason)};
  }
  static ClipGtError scenario(std::string reason) { return {Kind::Scenario, std::move(reason)}; }
  static ClipGtError tables(std::string reason) { return {Kind::Tables, std::move(reason)}; }

  // The display text.
  std::string message() const;

  // The export's error: a shared kind as it is, the others as the format's own.
  operator exports::ExportError() const { return exports::as_export_error(*this); }

  friend bool operator==(const ClipGtError&, const ClipGtError&) = default;

 private:
  ClipGtError(Kind k, std::string t) : kind(k), text(std::move(t)) {}
};

// A geometry kernel's failure said of where the export met it (exports::said_at); any other
// error as it is.
ClipGtError said_at(ClipGtError error, std::string_view place);

}  // namespace korvane::clipgt
