// Step 7 of build_sumo_edges: edges cut into constant-speed pieces. A SUMO lane has one speed
// from end to end; to slow vehicles in bends, an export given a lateral acceleration a cuts
// every edge where its bends allow less than its lanes (a curve of curvature k allows
// sqrt(a / k)). Piece 0 keeps the edge's id, piece k is "{edge}.p{k}", joined by the nodes
// "n_{edge}_p{k}". Without an acceleration every edge is one piece, but for one that winds
// round onto itself (winding_parts): a ring, whose two ends are one node (joined_nodes.hpp),
// which SUMO drops, or a ramp that winds round above its start, whose lanes netconvert would
// cut where they pass over their end nodes in plan. Such an edge (or such a piece of it) is cut
// into parts that share its turning, two at least, each turning through half a turn at most
// (winding_cuts.hpp); the last starts no later than where it would no longer hold the edge's
// stop lines. Whatever the acceleration, a stretch (a whole edge, a piece of one) any lane of
// which passes over or close beside a node it starts or ends at, where netconvert would cut
// that lane short, is cut again between the two (node_passes.hpp). On an edge cut for either
// reason, the cuts are placed on its lanes by following them along from their start, so that
// each lane is cut across the edge where the edge is.
//
// All stations here are horizontal metres from a polyline's start.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/node_passes.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// The lowest speed ever written for a lane or a connection: a lower one would stop vehicles
// there for good.
inline constexpr double kLeastCurveSpeed = 0.1;

// The inverse radius of the circle through the points w before, at and w after s (clamped to
// the polyline); 0 when the polyline is shorter than w or the points are (nearly) in a line.
double curvature_at(const StationTable& table, double s, double w);

// The speed sqrt(a / k) the curvature over a 4 m window allows at every whole metre from 0 to
// the length; +inf where straight.
std::vector<double> speed_profile(const StationTable& table, double a);

// The intervals of constant speed: runs of metres slower than the reference speed by more
// than 0.5 m/s and runs that are not, runs under 15 m joined to a neighbour, and the last
// runs joined back until the last starts no later than z. The last interval ends at `length`.
std::vector<std::pair<double, double>> curve_runs(const std::vector<double>& profile,
                                                  double length, double reference_speed,
                                                  double z);

// The 3-D length of the lane's part in the edge's last piece when the edge is cut whatever the
// acceleration: where it winds round onto itself (edge_parts above 1, winding_cuts) or passes a
// node of its own, whose outlines are `ends` (node_pass_cuts). From where the edge is cut last
// to the lane's end; the lane's whole length on an edge not so cut.
double last_part_length(const SumoEdge& edge, std::size_t lane, const EdgeEnds& ends);

// The speed the sharpest bend of the polyline allows, floored to 0.1 m/s and never below
// kLeastCurveSpeed; nothing for a polyline under 3 m or without a bend.
std::optional<double> curve_speed(const core::Polyline3& polyline, double a);

// Whether the edge, as the edge stage makes it, can be cut into its pieces under an
// acceleration a (or, without one, where it winds): the geometry kernel's failure where not, so
// that such an edge is left out rather than the network refused.
support::Result<void, SumoError> check_pieces(const SumoEdge& edge, std::optional<double> a);

// Step 7: every edge's pieces, and the nodes between them.
support::Result<void, SumoError> cut_curves(SumoNetwork& network);

}  // namespace korvane::sumo
