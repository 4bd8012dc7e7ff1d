/*
 * Puts the two error types into words. Each has a message for people and a debug form that names
 * the alternative with its data, and both switch on the kind, which decides whether a stored
 * number is shown. The debug forms pass their doubles through debug_float, while the messages
 * format them directly.
 */
#include <cmath>

#include "core/errors/geometry_error.hpp"
#include "core/errors/value_range_error.hpp"
#include "core/errors/map_range.hpp"
#include "support/format.hpp"
#include "support/number.hpp"

namespace korvane::core {

using support::format;

// A whole number gains ".0", so 3 reads "3.0" while 0.5 stays as it is. The finite test keeps the
// suffix off infinities and NaN, whose text has no point either.
std::string debug_float(double value) {
  std::string text = support::shortest(value);
  if (std::isfinite(value) && text.find('.') == std::string::npos) text += ".0";
  return text;
}

// The point-count kinds read `got`, and the gap and sampling kinds read `value`; the other
// sentences are fixed.
std::string GeometryError::message() const {
  switch (kind) {
    case Kind::ZeroLengthVector:
      return "a zero-length vector does not define a direction";
    case Kind::VerticalTangent:
      return "a vertical tangent has no road local frame";
    case Kind::NoHorizontalExtent:
      return "the curve has no extent in the horizontal plane";
    case Kind::TooFewPoints:
      return format("a polyline needs at least 2 distinct points, got {}", got);
    case Kind::NonFiniteCoordinate:
      return "a coordinate was not finite";
    case Kind::DisjointSegments:
      return format(
          "consecutive pieces of a composite curve are {:.6} m apart; each piece has to start "
          "where the last one ended",
          value);
    case Kind::InvalidSampling:
      return format("the maximum segment length must be positive and finite, got {}", value);
    case Kind::ZeroArea:
      return "the ring encloses no area, so it is a line and not a polygon";
    // The limit is spelled out in the sentence, so it has to be kept in step with kMaxCurvePoints,
    // which Bezier3::make tests against.
    case Kind::TooManyPoints:
      return format(
          "sampling the curve would make {} points, more than the limit of 1000000; use a "
          "longer maximum segment length",
          got);
  }
  // Every enumerator returns above, so this is reached only by a kind outside the enum.
  return {};
}

std::string GeometryError::debug() const {
  switch (kind) {
    case Kind::ZeroLengthVector:
      return "ZeroLengthVector";
    case Kind::VerticalTangent:
      return "VerticalTangent";
    case Kind::NoHorizontalExtent:
      return "NoHorizontalExtent";
    case Kind::TooFewPoints:
      // Doubled braces print as single ones, which gives the braces around the data.
      return format("TooFewPoints {{ got: {} }}", got);
    case Kind::NonFiniteCoordinate:
      return "NonFiniteCoordinate";
    case Kind::DisjointSegments:
      return format("DisjointSegments {{ gap: {} }}", debug_float(value));
    case Kind::InvalidSampling:
      return format("InvalidSampling {{ max_segment_length: {} }}", debug_float(value));
    case Kind::ZeroArea:
      return "ZeroArea";
    case Kind::TooManyPoints:
      return format("TooManyPoints {{ got: {} }}", got);
  }
  return {};
}

// Every kind puts the refused value in its sentence; the map range one adds the bound itself from
// kMapRange.
std::string ValueRangeError::message() const {
  switch (kind) {
    case Kind::NonPositiveWidth:
      return format("a lane width must be greater than zero, got {}", value);
    case Kind::NonPositiveSpeed:
      return format("a speed limit must be greater than zero, got {}", value);
    case Kind::LatitudeOutOfRange:
      return format("latitude must be within [-90, 90] degrees, got {}", value);
    case Kind::LongitudeOutOfRange:
      return format("longitude must be within [-180, 180] degrees, got {}", value);
    case Kind::NonFiniteFraction:
      return format("a fraction along a road must be a finite number, got {}", value);
    case Kind::BeyondMapRange:
      return format("{} is beyond what a map holds: its numbers are finite and within ±{}", value,
                    kMapRange);
  }
  return {};
}

// The switch picks only the name, and one format serves all kinds: a latitude of 91 gives
// "LatitudeOutOfRange(91.0)". A new kind needs a case here, or its name prints empty.
std::string ValueRangeError::debug() const {
  const char* name = "";
  switch (kind) {
    case Kind::NonPositiveWidth:
      name = "NonPositiveWidth";
      break;
    case Kind::NonPositiveSpeed:
      name = "NonPositiveSpeed";
      break;
    case Kind::LatitudeOutOfRange:
      name = "LatitudeOutOfRange";
      break;
    case Kind::LongitudeOutOfRange:
      name = "LongitudeOutOfRange";
      break;
    case Kind::NonFiniteFraction:
      name = "NonFiniteFraction";
      break;
    case Kind::BeyondMapRange:
      name = "BeyondMapRange";
      break;
  }
  return format("{}({})", name, debug_float(value));
}

}  // namespace korvane::core
