// The one error of the OpenDRIVE reader. The first one ends the read and nothing of it is
// kept; KORVANE_TRY passes a geometry, value or document-model error on as one of these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/errors/geometry_error.hpp"
#include "core/errors/value_range_error.hpp"
#include "opendrive/document_reader.hpp"
#include "opendrive/read/context/read_warnings.hpp"

namespace korvane::opendrive {

struct OpenDriveReadError {
  enum class Kind : std::uint8_t {
    NotOpenDrive,   // "the document is not OpenDRIVE: {}"
    Geometry,       // the geometry error's own text
    ValueRange,     // the value error's own text
    Contradiction,  // "the document contradicts itself: {}"
    Message,        // "{}"
    Stopped,        // "the work was stopped before it ended"
    OutOfMemory,    // "OpenDRIVE reading, {step}: out of memory"
    // No failure of the read: the road being read is left out whole (left_out_roads.hpp),
    // `text` saying why ("its `<laneOffset>` record at s=25 runs ..."), at `place`. The
    // steps reading roads one by one take it; it ends no read.
    RoadLeftOut,
  };

  Kind kind = Kind::Message;
  core::GeometryError geometry;       // Geometry
  core::ValueRangeError value_range;  // ValueRange
  std::string text;  // NotOpenDrive, Contradiction, Message, OutOfMemory, RoadLeftOut
  FilePlace place;                    // where in the file, when known

  OpenDriveReadError() = default;
  OpenDriveReadError(core::GeometryError error) : kind(Kind::Geometry), geometry(error) {}
  OpenDriveReadError(core::ValueRangeError error) : kind(Kind::ValueRange), value_range(error) {}
  OpenDriveReadError(DocumentFault fault)
      : kind(Kind::NotOpenDrive), text(std::move(fault.text)) {}

  static OpenDriveReadError not_open_drive(std::string account) {
    return DocumentFault{std::move(account)};
  }
  static OpenDriveReadError contradiction(std::string text) {
    OpenDriveReadError error;
    error.kind = Kind::Contradiction;
    error.text = std::move(text);
    return error;
  }
  static OpenDriveReadError stopped() {
    OpenDriveReadError error;
    error.kind = Kind::Stopped;
    return error;
  }
  // `step` names the step of the read that ran out ("lane sections").
  static OpenDriveReadError out_of_memory(std::string step) {
    OpenDriveReadError error;
    error.kind = Kind::OutOfMemory;
    error.text = std::move(step);
    return error;
  }
  static OpenDriveReadError road_left_out(std::string why) {
    OpenDriveReadError error;
    error.kind = Kind::RoadLeftOut;
    error.text = std::move(why);
    return error;
  }
  static OpenDriveReadError message(std::string text) {
    OpenDriveReadError error;
    error.text = std::move(text);
    return error;
  }

  // The same error at that place, unless it has a place already (the innermost step that
  // knows one names it).
  OpenDriveReadError at(FilePlace where) && {
    if (place.empty()) place = std::move(where);
    return std::move(*this);
  }

  // The display text: one complete sentence, with where it applies when that is known
  // ("... (line 12, road 5)").
  std::string message() const;
  // The display text with the file's name in the place: "... (town.xodr: line 12, road 5)".
  std::string located(std::string_view source) const;

  friend bool operator==(const OpenDriveReadError&, const OpenDriveReadError&) = default;
};

}  // namespace korvane::opendrive
