// Where an edge is cut so that netconvert builds each of its lanes whole. netconvert ends a
// lane where its line first crosses the border it draws for the lane's end node, and starts it
// where the line last crosses its start node's, wherever along the lane that is: a lane that
// passes over or close beside a node it starts or ends at, away from that end (a road whose end
// comes back beside its start, a piece of a winding road that passes its own joint again), is
// built a fraction of its length. Such a stretch is cut between the pass and the end whose node
// it passes, at the middle of the way between them, and each part is looked at again with the
// new node between them. Where the edge and its lanes run straight side by side somewhere on
// the way the lane is away from the node, the cut is moved to where they do so farthest
// either way (up to half the edge's width and a metre beyond), the nearest the middle of
// those: cut where a lane turns (the inside of a corner) or just beside a corner, the border
// netconvert draws at the cut meets the lanes askew, and a lane is started metres off where
// it was cut.
//
// Each lane of an edge is looked at on its own line: the lanes of a wide edge lie metres apart,
// and any one of them may pass the border where the others do not. A node's outline is the one
// written for it (a junction's, or the strip across every other node's mouths, that between
// two pieces too: node_shapes.hpp, joint_shapes.hpp); a node without one is taken as netconvert
// draws it: the ends of all its edges across their width (at a dead end, each drawn through
// the node), and where traffic goes on (a junction's node) netconvert cuts an edge's lanes along the edge's own end drawn on past
// either side by the edge's whole width, which a lane of a wide edge that turns back crosses
// metres beside the edge. A lane passes its node where, having gone 2 m or more from that
// outline, it comes back within kPassMargin of it; each lane is looked at every tenth of a
// metre. Nearer than 2 m it has not left the node (a lane beside a neighbouring edge's end at
// a junction's mouth); a lane whose end lies outside an outline of the node's own (a
// junction's outline that leaves its mouth out) is at the node only once it first comes near
// it; a pass
// that leaves less than a metre before the end it passes is a lane wandering about its end,
// not coming back to it; no cut leaves a piece shorter than 3 m beside another cut or an
// end of the edge, where a junction's outline would leave its lanes nothing to cross; and no
// cut leaves a piece beside the node passed one of whose lanes lies wholly inside that node's
// outline with its end more than kPassMargin within it (a road that runs on into its
// junction's outline, overlapping a neighbour's mouth as a file has it): netconvert finds no
// crossing to end such a lane at and draws it on across the junction. Such a stretch is left
// uncut there; netconvert ends its lanes where they enter the outline, and the warnings name
// each lane that loses some 3 m and 5 % or more so (node_cut_warnings.hpp).
//
//   one lane whose end comes back to 3.8 m of its start, so that its line passes 1.4 m from
//   its end node just after it begins:
//     node_pass_cuts(edge, {{0, 231}}, ends) -> {{0, 117.6}, {117.6, 231}}
//
// Stations are plan metres from the edge shape's start.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "sumo/node_mouths.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// How far beside a node's outline a lane's line may pass before the edge is cut there.
inline constexpr double kPassMargin = 0.2;

// How far past either side of an edge netconvert draws the edge's end where it cuts the edge's
// lanes at a node where traffic goes on, in the edge's widths.
inline constexpr double kBorderReach = 1.0;

// What netconvert draws a node as, in plan: the ends of its edges across their width, each a
// segment square to its edge (`ends`, two points a segment), and a disc about the node that
// holds them. An edge end farther than kFarthestEnd from the node is left out. `goes_on`: the
// node is no dead end, so that each edge's own end is drawn on past its sides (kBorderReach)
// where its lanes are cut (edge_ends). `own`: the node has an outline of its own
// (SumoNode::shape), whose sides `ends` then holds, and `ring` the outline itself: netconvert
// cuts the lanes where they cross it, drawing no edge's end on past its sides.
struct NodeOutline {
  core::Point3 centre;
  double radius = 0;
  std::vector<core::Point3> ends;
  bool goes_on = false;
  bool own = false;
  std::vector<core::Point3> ring = {};
};

// The outline of every node an edge starts or ends at, by node id.
using NodeOutlines = std::unordered_map<std::string, NodeOutline>;
NodeOutlines node_outlines(const SumoNetwork& network);

// How far a lane's line lies from the edge's shape in plan: the farthest a lane's ends lie
// from the shape's.
double lane_spread(const SumoEdge& edge);

// How far a lane may gain on its edge, or fall behind it, from one of the edge's vertices to
// the next, as LaneFollower takes it: what the lanes' spread about the edge turns through in a
// corner, and the pass margin.
double follow_reach(const SumoEdge& edge);

// The outlines of an edge's own two nodes, as its lanes are cut at them: each node's outline,
// and where the node is no dead end, the edge's own end drawn on past its sides.
struct EdgeEnds {
  NodeOutline from;
  NodeOutline to;
};

// Those of the edge's nodes; an outline of no cross-section, which nothing passes, for a node
// not in the table.
EdgeEnds edge_ends(const NodeOutlines& outlines, const SumoEdge& edge);

// The intervals (ascending, end to end, covering the edge shape) cut further wherever a lane of
// one passes the node it starts or ends at: the first interval's start node is `ends.from`, the
// last one's end node `ends.to`, and between two intervals lies a node whose outline is a
// strip across the edge there, kMouthInset either way. Each lane's stretch of an interval is
// the one LaneFollower finds beside it. Intervals no lane of which passes a node are kept
// whole.
std::vector<std::pair<double, double>> node_pass_cuts(
    const SumoEdge& edge, const std::vector<std::pair<double, double>>& intervals,
    const EdgeEnds& ends);

}  // namespace korvane::sumo
