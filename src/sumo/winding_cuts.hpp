// Where a stretch of an edge that winds round onto itself is cut, so that no part does: a ring,
// whose two ends are one node (joined_nodes.hpp), or a ramp that winds round above its start,
// whose lanes netconvert would cut where they pass over their end nodes in plan. The parts
// share the stretch's turning, not its length: a helix that leaves on a straight, or whose
// radius tightens, turns through as little in each part as one of a constant radius.
//
//   winding_parts(two turns of a circle)          -> 4
//   winding_cuts(two turns of a circle, 4)        -> its length at 1/4, 1/2 and 3/4
//   winding_cuts(a straight, then two turns, 4)   -> the straight and a half turn, then
//                                                    a half turn each
//
// Stations are horizontal metres from the stretch's start.
#pragma once

#include <cstddef>
#include <vector>

#include "core/geometry/curve.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// Into how many parts a stretch of an edge is cut so that none winds round onto itself: 1 for
// one that does not. A stretch winds when its ends meet in plan, closer than kShortestEdge,
// after its heading has turned through half a turn or more (a ring, a ramp that winds round to
// above its start), or its heading turns through a whole turn (one that winds on past its
// start); it is then cut into as many parts as it turns through half turns, two at least. The
// heading is taken between points the joint tolerance or more apart in plan: closer ones, and
// the flips of heading between them, are not turning.
std::size_t winding_parts(const core::Polyline3& shape);

// Into how many parts a whole edge is cut: winding_parts of its shape, two at least for an edge
// that starts and ends at one node, which SUMO cannot hold.
std::size_t edge_parts(const SumoEdge& edge);

// The stations of the parts' starts after the first, ascending, `parts - 1` of them: where the
// stretch's heading has turned through 1/parts, 2/parts, ... of all it turns through. The
// heading (taken as winding_parts takes it) runs between the middles of the polyline's steps
// as a line does between points, and on past the first and last middles as it does beside
// them. A stretch that does not turn is cut into equal lengths.
std::vector<double> winding_cuts(const core::Polyline3& shape, std::size_t parts);

}  // namespace korvane::sumo
