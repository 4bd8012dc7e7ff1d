// A Lanelet2 map written as OSM XML element by element: each primitive converted to its
// record (osm_conversion.hpp), checked, written (osm_writer.hpp) and dropped, so that neither
// the OSM document nor its text is ever held whole. The bytes are those of
// write_osm_xml(lanelet_map_to_osm(map, projector).document, ...) and the problems those of
// the conversion, in its order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "geo/projector.hpp"
#include "lanelet2/lanelet_map.hpp"
#include "support/cancellation.hpp"
#include "support/text_sink.hpp"

namespace korvane::lanelet2 {

struct OsmStreamOutcome {
  // As OsmConversion's: the text written is the map's only when this is empty.
  std::vector<std::string> errors;
  // The cancellation said stop: the text written ends where it did.
  bool stopped = false;
};

// The text into `out` (upload, elevation precision and generator as write_osm_xml takes
// them). With a cancellation, asked every so many elements on the caller's thread.
OsmStreamOutcome write_lanelet_map_osm(const LaneletMap& map, const geo::Projector& projector,
                                       support::TextSink& out, bool upload,
                                       bool elevation_centimetres,
                                       std::string_view generator = "lanelet2",
                                       support::Cancellation* cancellation = nullptr);

}  // namespace korvane::lanelet2
