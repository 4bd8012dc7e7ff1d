// A Lanelet2 map as an OSM document: points become nodes (taken back to latitude, longitude
// and elevation by a projector), line strings and polygons ways, lanelets, areas and
// regulatory elements relations.
#pragma once

#include <string>
#include <vector>

#include "geo/projector.hpp"
#include "lanelet2/lanelet_map.hpp"
#include "lanelet2/osm_document.hpp"
#include "support/cancellation.hpp"

namespace korvane::lanelet2 {

struct OsmConversion {
  OsmDocument document;
  // Every problem met, in the order it arose: projection texts, regulatory-element texts,
  // way-check texts, relation-check texts. The document is complete only when this is empty.
  std::vector<std::string> errors;
};

// Reads the map only: computes no centre line and changes nothing. Never fails as a whole.
// With a cancellation, asked every so many elements (on the caller's thread): told to stop, it
// returns at once with a document that is not whole (the caller sees the stop in the
// cancellation).
OsmConversion lanelet_map_to_osm(const LaneletMap& map, const geo::Projector& projector,
                                 support::Cancellation* cancellation = nullptr);

}  // namespace korvane::lanelet2
