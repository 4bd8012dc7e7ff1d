// What belongs to each interchange: its roads, the structures carrying them, its junctions.
#pragma once

#include "core/map/map.hpp"

namespace korvane::core {

// For each interchange in arena order: its own roads plus the connecting roads of its
// junctions (each road once), the structures carrying any of them, and its junctions pointed
// back at it (a junction of two interchanges ends with the later). Running it again on an
// unchanged map changes nothing.
void collect_interchange_members(Map& map);

}  // namespace korvane::core
