// A Lanelet2 map as an OSM document: points become nodes (taken back to latitude, longitude
// and elevation by a projector), line strings and polygons ways, lanelets, areas and
// regulatory elements relations.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "geo/projector.hpp"
#include "lanelet2/lanelet_map.hpp"
#include "lanelet2/osm_document.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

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

// One primitive's record, as lanelet_map_to_osm makes it before the document checks what its
// members name. A point the projector refuses gives the problem's text instead of a node; a
// regulatory element appends the text of each lanelet or area it names that is gone to
// `errors` and leaves that member out.
support::Result<OsmNode, std::string> osm_node_of(const LaneletPoint& point,
                                                  const geo::Projector& projector);
// Where osm_node_of puts the point (latitude, longitude, elevation), or its problem's text.
support::Result<geo::GeoPoint, std::string> osm_node_position(const LaneletPoint& point,
                                                              const geo::Projector& projector);
// The same from a point's id and coordinates.
support::Result<geo::GeoPoint, std::string> osm_node_position(PrimitiveId id,
                                                              const Coordinates& coordinates,
                                                              const geo::Projector& projector);
OsmWay osm_way_of(const LineString& line);
OsmWay osm_way_of(const Polygon& polygon);
OsmRelation osm_relation_of(const Lanelet& lanelet);
OsmRelation osm_relation_of(const Area& area);
OsmRelation osm_relation_of(const RegulatoryElement& element, std::vector<std::string>& errors);

// The texts of a way's check: one per node it names that `has_node` says is not there.
void check_way_nodes(const OsmWay& way, const std::function<bool(OsmId)>& has_node,
                     std::vector<std::string>& errors);

// Keeps the relation's members that `exists` finds, in order, with a text for each one left
// out.
void keep_existing_members(OsmRelation& relation,
                           const std::function<bool(const OsmMember&)>& exists,
                           std::vector<std::string>& errors);

}  // namespace korvane::lanelet2
