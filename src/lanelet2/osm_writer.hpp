// The OSM XML text (API 0.6) of an OSM document, fixed byte for byte: nodes, then ways,
// then relations, each kind in ascending id order, two spaces of indentation per level,
// line feeds only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lanelet2/osm_document.hpp"
#include "support/cancellation.hpp"

namespace korvane::lanelet2 {

// The root element says upload "true" or "false" and names the generator ("lanelet2" unless
// told otherwise). Coordinates are written with 11 decimals, elevations with 11 or, with
// `elevation_centimetres`, 2; trailing zeros and a trailing point are then dropped. The text
// comes back in pieces of about a mebibyte as it was written (support/text_pieces.hpp joins
// them); no buffer holds the whole. Cannot fail. With a cancellation, asked as each piece is
// full (on the caller's thread): told to stop, it returns no pieces at once.
std::vector<std::string> write_osm_xml(const OsmDocument& document, bool upload,
                                       bool elevation_centimetres,
                                       std::string_view generator = "lanelet2",
                                       support::Cancellation* cancellation = nullptr);

// A coordinate: fixed decimals from the exact binary value, then trailing zeros and point
// dropped ("48.1375", "11", "-0"); NaN, inf and -inf as such.
void append_osm_coordinate(std::string& out, double value, int decimals);

}  // namespace korvane::lanelet2
