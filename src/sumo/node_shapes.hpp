// After the crossed edges are shortened, before the stop offsets: each junction's node is given
// the junction's outline as its shape (the other nodes are given theirs by joint_shapes.hpp).
// Left to itself, netconvert draws a junction's outline
// from the lines of the edges that meet there, drawn on past their ends until they clear one
// another by its turning radius; where two roads join at an angle whose lines cross far down
// one of them (a road ending in a bend that points along the other), that outline reaches
// tens of metres along a road, and netconvert builds its lanes short by as much. The map's
// edges end where its junction begins, so the junction is the area between their ends, which
// is what the node file's `shape` tells netconvert.
//
// The outline runs round the mouths of the node's edges (node_mouths.hpp), in turn round the
// node, each mouth taken with the junction on its left and joined to the next by a straight
// side. Where mouths overlap, as where a sidewalk is drawn past the junction's edge beside
// another road's mouth, so that those sides would cross, the outline is the outer edge of the
// mouths seen from their middle: star-shaped about it, taking the farthest mouth in every
// direction and joining the gaps between them by straight sides; where that is no simple
// polygon either, the mouths' convex hull (simple_outline.hpp: every outline kept is simple, or
// none is kept).
//
// A lane of an edge of the node that passes over the outline elsewhere, away from its own end
// (a road that winds back across the junction), is cut there by netconvert; such edges are
// cut into pieces (node_passes.hpp), the node's outline being this one.
#pragma once

#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// Gives each node standing for a junction, with two mouths or more, its outline
// (SumoNode::shape); a node with one mouth, whose mouths make no outline with an area, or an
// edge of which gives no mouth (its lanes pointing no way there, or one ending more than
// kFarthestEnd from its road's end), keeps none: netconvert draws its own. Cannot fail.
void shape_nodes(SumoNetwork& network);

// Every node's outline as simple_outline (simple_outline.hpp) keeps it: a simple polygon, or
// the hull of its points, or none. Run once every step that gives nodes outlines is done, and
// before any step that reads them.
void keep_outlines_simple(SumoNetwork& network);

}  // namespace korvane::sumo
