// Builds the records of the plain OSM document on one builder, in eight stages: junction
// nodes, road ways, motorway-junction tags, furniture, turn restrictions, buildings, bridge
// decks, land covers. The first error ends the build; the driver then drops the builder.
#pragma once

#include "export/export_error.hpp"
#include "osm/osm_builder.hpp"
#include "support/result.hpp"

namespace korvane::osm {

support::Result<void, exports::ExportError> build_osm_document(OsmBuilder& builder);

// Stage 1: a node where the roads arriving at each junction meet; none for a junction
// without such a point.
support::Result<void, exports::ExportError> add_junction_nodes(OsmBuilder& builder);
// Stage 3: highway=motorway_junction (and the interchange's name) on the node of a junction
// where a motorway meets a slip road that starts there, unless the node has a highway tag.
void add_motorway_junction_tags(OsmBuilder& builder);

}  // namespace korvane::osm
