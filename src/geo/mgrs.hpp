// Military Grid Reference System references of the UTM band on WGS84 (no polar UPS
// references): "33XUD" names a 100 km square, "34HBH5958345888" a 1 m cell inside one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "geo/projection_error.hpp"
#include "support/result.hpp"

namespace korvane::geo {

// The south-west corner of the square or cell a reference names.
struct MgrsReference {
  double easting = 0;   // metres, false easting included
  double northing = 0;  // metres, in the convention of `north`
  std::uint32_t zone = 0;
  bool north = true;    // the band lies north of the equator
  std::uint32_t precision = 0;  // digits per coordinate, 0 to 5
};

// The reference of a UTM coordinate; `latitude` picks the band letter and `north` is not
// used. `digits` per coordinate, 0 for the square alone, above 5 for sub-metre digits.
// Fails for an easting outside the eight columns and for a zone outside 1 to 60.
support::Result<std::string, ProjectionError> format_mgrs(std::uint32_t zone, bool north,
                                                          std::uint16_t digits, double easting,
                                                          double northing, double latitude);

// Reads a reference, trimmed of white space and case-insensitive; every refusal quotes the
// text as given.
support::Result<MgrsReference, ProjectionError> parse_mgrs(std::string_view text);

}  // namespace korvane::geo
