// The road link the export writes at each end of a road. A connecting road whose end the map
// links to no road (a file may name its incoming road only in the junction's connection, or
// link the end to a junction) would leave its lanes' links there pointing nowhere: where every
// movement through that end joins one end of one other road, the export links the road to that
// end, as the junction's connection implies, so its lane links say those movements.
#pragma once

#include <optional>

#include "core/map/map.hpp"
#include "opendrive/connection_index.hpp"

namespace korvane::opendrive {

// The link written at the road's `end` (its start is its predecessor): the map's own, unless
// the road lies in a junction and the map links that end to no road. Then, where the movements
// through it all join the same end of one other road, at the section of that road the end
// begins, that road end (unless the other end is linked there too); else, where the end has no
// link and its movements all join connecting roads of one junction, that junction, so that a
// reader finds which end of the road the junction's connections from it leave.
std::optional<core::LinkTarget> written_road_link(const core::Map& map,
                                                  const ConnectionIndex& connections,
                                                  const core::Road& road, core::End end);

}  // namespace korvane::opendrive
