// Stage 4 of the OSM document: traffic lights, signs, stop lines and crosswalks as tagged
// nodes on their road's ways (a band crosswalk also as a footway across the road), and band
// barriers as ways of their own.
#pragma once

#include <string_view>

#include "export/export_error.hpp"
#include "osm/osm_builder.hpp"
#include "support/result.hpp"

namespace korvane::osm {

// Which highway value a node shared by several objects keeps: traffic_signals 3, stop 2,
// give_way 1, anything else 0.
int highway_rank(std::string_view value);

support::Result<void, exports::ExportError> add_road_furniture(OsmBuilder& builder);

}  // namespace korvane::osm
