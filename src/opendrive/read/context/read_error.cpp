#include "opendrive/read/context/read_error.hpp"

#include "support/cancellation.hpp"
#include "support/format.hpp"
#include "support/out_of_memory.hpp"

namespace korvane::opendrive {

namespace {

std::string bare_message(const OpenDriveReadError& error) {
  using Kind = OpenDriveReadError::Kind;
  const std::string& text = error.text;
  switch (error.kind) {
    case Kind::NotOpenDrive:
      return support::format("the document is not OpenDRIVE: {}", text);
    case Kind::Geometry:
      return error.geometry.message();
    case Kind::ValueRange:
      return error.value_range.message();
    case Kind::Contradiction:
      return support::format("the document contradicts itself: {}", text);
    case Kind::Message:
      return text;
    case Kind::Stopped:
      return support::Stopped{}.message();
    case Kind::OutOfMemory:
      return support::OutOfMemory::in(support::format("OpenDRIVE reading, {}", text)).message();
  }
  return text;
}

}  // namespace

std::string OpenDriveReadError::message() const { return located({}); }

std::string OpenDriveReadError::located(std::string_view source) const {
  return bare_message(*this) + place_suffix(source, place);
}

}  // namespace korvane::opendrive
