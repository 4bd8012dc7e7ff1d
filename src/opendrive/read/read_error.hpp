// The one error of the OpenDRIVE reader. The first one ends the read and nothing of it is
// kept; KORVANE_TRY passes a geometry, value or document-model error on as one of these.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors/geometry_error.hpp"
#include "core/errors/value_range_error.hpp"
#include "opendrive/document_reader.hpp"

namespace korvane::opendrive {

struct OpenDriveReadError {
  enum class Kind : std::uint8_t {
    NotOpenDrive,   // "the document is not OpenDRIVE: {}"
    Geometry,       // the geometry error's own text
    ValueRange,     // the value error's own text
    Contradiction,  // "the document contradicts itself: {}"
    Message,        // "{}"
  };

  Kind kind = Kind::Message;
  core::GeometryError geometry;       // Geometry
  core::ValueRangeError value_range;  // ValueRange
  std::string text;                   // NotOpenDrive, Contradiction, Message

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
  static OpenDriveReadError message(std::string text) {
    OpenDriveReadError error;
    error.text = std::move(text);
    return error;
  }

  // The display text: one complete sentence.
  std::string message() const;

  friend bool operator==(const OpenDriveReadError&, const OpenDriveReadError&) = default;
};

}  // namespace korvane::opendrive
