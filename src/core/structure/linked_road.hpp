// Whether a junction's road lies on structures at both of its ends.
#pragma once

#include "core/map/map.hpp"

namespace korvane::core {

// True when the road belongs to a junction and both its predecessor and its successor are ends
// of roads on the map that lie on a structure span at that end. An unknown road gives false.
bool linked_road_on_structure(const Map& map, const RoadId& road);

// The first span of the road's structure profile with from − 1e−9 ≤ s ≤ to + 1e−9, or none.
const StructureSpan* structure_span_at(const Road& road, double s);

}  // namespace korvane::core
