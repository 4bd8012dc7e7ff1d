// Bridges and tunnels in OSM: the layer of a road at a station (what passes over what), the
// bridge or tunnel tags of a road piece or barrier, and the tags of a bridge's deck outline.
#pragma once

#include <cstdint>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "osm/osm_builder.hpp"

namespace korvane::osm {

// 0 off structures (or when the road or structure is unknown); -1 in a tunnel; on a bridge,
// one more than the highest layer of the roads its grade separations pass over, at least 1.
// The chain below is followed through at most eight bridges (`depth` counts them).
std::int64_t layer_at(const core::Map& map, const core::RoadId& road, double station,
                      int depth = 0);

// The highest layer_at over the middles of the structure's carried spans; `none` when it
// carries no span.
std::int64_t structure_layer(const core::Map& map, const core::Structure& structure,
                             std::int64_t none);

// The grade separations whose upper span lies on the road and overlaps (from, to) strictly,
// in arena order.
std::vector<const core::GradeSeparation*> separations_over(const core::Map& map,
                                                           const core::RoadId& road,
                                                           double from, double to);

// bridge=yes|viaduct or tunnel=yes, layer unless 0, bridge:name or tunnel:name.
void add_structure_tags(OsmTags& tags, const core::Structure& structure, std::int64_t layer);
OsmTags structure_tags(const core::Structure& structure, std::int64_t layer);
// man_made=bridge, name, layer unless 0.
OsmTags deck_tags(const core::Structure& structure, std::int64_t layer);

}  // namespace korvane::osm
