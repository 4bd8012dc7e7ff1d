// The tags every way of a road carries: its highway class from form and road type, then
// name, surface, speed limit, lane counts, one-way state and sidewalks.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "osm/osm_builder.hpp"

namespace korvane::osm {

// The roads at the road's two ends, predecessor side first: a junction's incoming roads other
// than this one (ids naming no road skipped), or the road an end links to. A road may come
// twice.
std::vector<const core::Road*> linked_roads(const core::Map& map, const core::Road& road);

OsmTags highway_tags(const core::Map& map, const core::Road& road);

}  // namespace korvane::osm
