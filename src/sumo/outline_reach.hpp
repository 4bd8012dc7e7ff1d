// How far a node's outline reaches over a lane at the node: netconvert takes everything its
// outline covers as the node, so a movement's way inside the node runs on along its lanes
// there. Where two of the node's outgoing roads cross near it, or a part of the outline laid
// round a junction's mouths lies along a road, the outline may cover a lane far past its
// mouth, over its width if not over its centre line: two movements onto roads that cross
// under the outline are foes to netconvert, though their connections' shapes never meet.
//
// The reach is measured as netconvert cuts a lane at the outline (connection_ends.hpp,
// outline_cut) along the lane's centre line and its two edges (its centre line put half its
// width to either side), the farthest of the three: from where a line first crosses the
// outline to the lane's end (a lane entering the node), or from the lane's start to where it
// last crosses it (a lane leaving it). The lane is then drawn over that share of its length by
// its centre line and two lines 45 % of its width to either side (short of its edges, so that
// two lanes side by side never touch).
//
//   a lane leaving node j along x from (0, 0), 3.5 m wide; j's outline covering x < 4, and
//   y < -1 for x < 10: its right edge's reach, the lane's first 10 m
#pragma once

#include <string_view>
#include <vector>

#include "core/geometry/rings.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// The three lines drawing the stretch of the lane that `node`'s outline reaches over, in plan:
// its last metres where the lane enters the node (`at_end`), its first where it leaves it;
// none where the outline reaches over no more than 0.1 m of any of its lines, or where the
// node has no outline.
std::vector<std::vector<core::PlanPoint>> outline_reach(const SumoNetwork& network,
                                                        LaneSlot slot, std::string_view node,
                                                        bool at_end);

}  // namespace korvane::sumo
