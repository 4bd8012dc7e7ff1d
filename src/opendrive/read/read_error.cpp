/*
 * Turns a read error into its display text: two kinds put a fixed phrase before `text`, two hand
 * over to the wrapped error, and a message is given as is.
 */
#include "opendrive/read/read_error.hpp"

#include "support/format.hpp"

namespace korvane::opendrive {

std::string OpenDriveReadError::message() const {
  switch (kind) {
    case Kind::NotOpenDrive:
      return support::format("the document is not OpenDRIVE: {}", text);
    case Kind::Geometry:
      return geometry.message();
    case Kind::ValueRange:
      return value_range.message();
    case Kind::Contradiction:
      return support::format("the document contradicts itself: {}", text);
    case Kind::Message:
      return text;
  }
  return text;
}

}  // namespace korvane::opendrive
