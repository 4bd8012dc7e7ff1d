// After the junctions' outlines (node_shapes.hpp), before the stop offsets: every other node an
// edge starts or ends at (a joint between two roads' ends or between a road's lane sections, a
// dead end, a ring's own node, the node a road too short for an edge is folded into) is given
// an outline of its own, and cut_curves gives one to every node it makes between an edge's
// pieces. Left to itself, netconvert draws such a node from the lines of its edges drawn on
// past their ends until they clear one another: where a lane section adds a lane, or two roads
// meet at an angle, that reaches metres along every lane, and netconvert builds each lane short
// by as much and a short road as a sliver.
//
// The outline is a strip across each place's mouths (node_mouths.hpp; a place is one end of a
// road's lane section, the edges of both directions there taken together), from kMouthInset
// into the road to as far past the lanes' ends, the strips of all places there taken together:
// their union, where it is star-shaped about the node (or about the strips' middle), else the
// strips' hull where it reaches back behind no mouth into its road (strips that face each
// other across a gap, as where a file's roads end apart), else the box that holds every mouth
// (strips that cross, or lie in one another, as where a file's roads overlap at their joint).
// Whatever the joint's depth, the outline written is one that keeps the node's lanes whole:
// netconvert cuts a lane where its line first crosses its end node's outline (last crosses its
// start node's), so an outline one of whose lanes crosses it more than half a metre before its
// end, or not at all, is passed over for the next of: the strips joined by thin bars through
// their middles (places apart, a ring's start and end side by side), the ring through the
// edges' mouths in turn, the ring through each lane's mouth in turn, their hull; where none
// keeps every lane whole, the one that cuts least (a joint whose lanes lie over one another
// as a file has them; the warnings name the lanes so built short). A dead end's outline is
// its one strip.
//
//   a road of a 3.5 m lane each way ending at x = 0 heading east, and another starting there
//   on the same line -> the node's outline is the rectangle x -0.05 .. 0.05, y -3.5 .. 3.5
#pragma once

#include <vector>

#include "core/geometry/point.hpp"
#include "sumo/node_mouths.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// A strip across the mouths of one place, from the first mouth's line to 2 * kMouthInset past
// it, as wide as the mouths reach across it; none where it has no area.
std::vector<core::Point3> mouth_strip(const std::vector<Mouth>& mouths);

// The box that holds every mouth of the places, its sides along and square to the first mouth:
// the places' strips crossed, or facing each other across a gap (roads whose ends overlap as a
// file has them, a short road linked to itself), taken as one strip as deep as they lie apart.
// None where it has no area; judged by the lanes it cuts (shape_joints), however deep.
std::vector<core::Point3> mouths_box(const std::vector<std::vector<Mouth>>& places);

// The outline of a node that stands for no junction, from the mouths of each place that meets
// there (mouth_strip for each): the one strip, their union about the node or the strips'
// middle, their hull where no mouth has a hull point behind it, else the box that holds them
// all (mouths_box); none where a place's strip has no area, or the box has none.
std::vector<core::Point3> joint_outline(const std::vector<std::vector<Mouth>>& places,
                                        const core::Point3& node);

// Gives every node that stands for no junction and that edges start or end at its outline
// (SumoNode::shape), the first that keeps its lanes whole or else the one that cuts least; a
// node one of whose edges gives no mouth there (its lanes pointing no way, or one ending more
// than kFarthestEnd from its road's end) keeps none. Cannot fail.
void shape_joints(SumoNetwork& network);

}  // namespace korvane::sumo
