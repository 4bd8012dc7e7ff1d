/*
 * Turns a read error into the sentence shown for it. The kind chooses which field supplies the
 * text, and the place is then added by the same place_suffix the warnings use, so both name places
 * alike. message() is located() with an empty file name.
 */
#include "opendrive/read/context/read_error.hpp"

#include <cstdint>
#include <limits>

#include "core/geometry/curve.hpp"
#include "support/cancellation.hpp"
#include "support/format.hpp"
#include "support/out_of_memory.hpp"

namespace korvane::opendrive {

namespace {

// A curve the read would sample into more points than a curve holds: the count (unless it is
// beyond counting), and the reader's own argument that makes fewer.
std::string too_many_points(const core::GeometryError& error) {
  // The largest 64-bit value is a marker here, not a count, so it is put in words instead of
  // printed as a figure.
  const std::string count =
      error.got == std::numeric_limits<std::uint64_t>::max()
          ? std::string("more points than can be counted")
          : support::format("{} points", error.got);
  return support::format(
      "sampling the curve would make {}, more than the limit of {}; read the file with a "
      "larger `sampling`",
      count, core::kMaxCurvePoints);
}

std::string bare_message(const OpenDriveReadError& error) {
  using Kind = OpenDriveReadError::Kind;
  const std::string& text = error.text;
  switch (error.kind) {
    case Kind::NotOpenDrive:
      return support::format("the document is not OpenDRIVE: {}", text);
    case Kind::Geometry:
      // Only this geometry error is reworded, because its remedy is an argument of the reader; the
      // others keep their own text.
      if (error.geometry.kind == core::GeometryError::Kind::TooManyPoints) {
        return too_many_points(error.geometry);
      }
      return error.geometry.message();
    case Kind::ValueRange:
      return error.value_range.message();
    case Kind::Contradiction:
      return support::format("the document contradicts itself: {}", text);
    case Kind::Message:
      return text;
    case Kind::RoadLeftOut:
      return support::format("the road is left out: {}", text);
    case Kind::Stopped:
      return support::Stopped{}.message();
    case Kind::OutOfMemory:
      return support::OutOfMemory::in(support::format("OpenDRIVE reading, {}", text)).message();
  }
  // Reached only if `kind` holds a value outside the enumerators, since each case above returns.
  return text;
}

}  // namespace

std::string OpenDriveReadError::message() const { return located({}); }

std::string OpenDriveReadError::located(std::string_view source) const {
  return bare_message(*this) + place_suffix(source, place);
}

}  // namespace korvane::opendrive
