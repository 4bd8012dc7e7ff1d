// After the edges are cut into pieces (curve_pieces.hpp), the nodes having their outlines
// (node_shapes.hpp, joint_shapes.hpp): each connection's shape is made to begin where
// netconvert will end its incoming lane and to end where it will start its outgoing one.
// netconvert ends a lane where its last piece's line first crosses its end node's outline and
// starts it where its first piece's line last crosses its start node's, unless that would take
// no more than 0.1 m off it (a lane ending just inside the outline stays whole); a connection's
// internal lane is its shape, joined on to those ends. A shape that began at the map lane's end
// while netconvert ended the lane some way before it (where mouths overlap at a junction, the
// outline runs across a lane before its end) would have its internal lane step back from the
// shape's start to the lane's end, turning back. So the stretch of the incoming lane from where
// netconvert ends it to its end is put before the shape, and the stretch of the outgoing lane
// from its start to where netconvert starts it after it: the movement still runs from the map's
// lane to the map's lane. A lane whose line does not cross its node's outline (one whose end
// lies off a junction's outline, which netconvert draws on to it), or a node that has no
// outline of our own, leaves the shape as it is, and so does a lane whose stretch would turn
// the shape back by more than 120° (a file's lane that folds back near its end); so does a connection without a shape, which
// netconvert draws itself. Where a turn waits inside the junction
// (SumoNetwork::wait_positions), that place moves on with what was put before the shape.
//
// Last, every shape is made to start where netconvert ends its incoming lane and to end where
// it starts its outgoing one, within a centimetre (that place taken from the lane's line as
// netconvert builds it between its nodes' outlines, outline_lines.hpp): the shape is cut at its
// point nearest that place, within its first half (its last half at the other end), its points
// before the cut left out, and joined straight on to it; a cut that lies behind that place, as
// the lane runs into the node, moves on to where the shape comes abreast of it. So a file's
// connecting road starting some way back along the lane it leaves, or running on past the
// lane it enters, gives an internal lane that neither jumps nor hooks back at its ends. That
// An end whose place would still leave the shape turning back by more than 120° (a lane lying
// wholly within the outlines of both its nodes, which netconvert builds elsewhere than those
// lines say) stays as it was. That
// comes after each way's folds are taken out (connection_search.hpp: via_shape), which may
// move the shape's first points.
//
//   a lane ending at x = 10 heading east, the node's outline crossing it at x = 8.7; the
//   connection's shape from (10, 0) on -> from (8.7, 0), (10, 0) on
//   a lane ending at (10, 0) heading east, whose outline leaves it whole; a shape
//   (8, 0.5) (11, 0.5) (12, 3) -> (10, 0) (10, 0.5) (11, 0.5) (12, 3)
#pragma once

#include <numbers>
#include <optional>
#include <vector>

#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// Points of a connection's shape nearer each other than this are one, metres.
inline constexpr double kShapeOnePoint = 1e-3;

// A shape turning by more than this at a point runs back there.
inline constexpr double kShapeTurnsBack = 2 * std::numbers::pi / 3;

// How much of the lane netconvert cuts off at its node's outline, metres along it: from where
// its last piece's line first crosses its end node's outline to its end (`at_end`), or from its
// start to where its first piece's line last crosses its start node's; 0 where it cuts no more
// than 0.1 m, where the line does not cross the outline, or where the node has no outline of
// our own (netconvert draws its own then).
double node_cut(const SumoNetwork& network, LaneSlot slot, bool at_end);

// How much of the line netconvert cuts off at an outline (a ring, its last point joined to its
// first): from where the line first crosses it, walking from its start, to its end (`at_end`),
// or from its start to where it last crosses it, metres along it; 0 where that is no more than
// 0.1 m (the line's end just inside the outline stays); none where the line does not cross it.
std::optional<double> outline_cut(const core::Polyline3& line,
                                  const std::vector<core::Point3>& ring, bool at_end);

// Fails only where a lengthened shape cannot be a polyline (a geometry error).
support::Result<void, SumoError> meet_connection_ends(SumoNetwork& network);

}  // namespace korvane::sumo
