// After the crossings, before the stop offsets: the edges a crosswalk's crossing lies across
// end where the crosswalk begins. netconvert lays a crossing inside the junction, along the ends of the edges it
// crosses; the map's junction begins where its roads end, and the map draws the crosswalk on
// the road before it. Left at the road's end, the crossing would lie where the map's turns
// still curve, and a turning vehicle would sweep its end obliquely; each crossed edge is
// therefore shortened at the crossing's node by the crossing's width, so that the crossing
// lies on the road's last metres, where the map draws a crosswalk at the road's end and where
// vehicles cross it straight.
//
// Each edge and lane is cut across, square to the edge, that far back from its end at the
// node; the cut-off stretch of a lane joins the front (or the back) of the shape of every
// connection out of (or into) it, so the movements still run from the map's lane to the map's
// lane, and is kept in SumoNetwork::cut_lane_ends and cut_lane_starts, from which the stop
// offsets are measured. A crossing whose edges would keep less than 2 m, or that is made of
// corner walkways rather than crosswalks, stays as it was.
#pragma once

#include "core/geometry/curve.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// Fails only when a lengthened connection shape cannot be a polyline (a geometry error).
support::Result<void, SumoError> shorten_crossed_edges(SumoNetwork& network);

// The lane's shape with what crossings took from its ends put back (its cut_lane_starts
// stretch before it, its cut_lane_ends stretch after it), a point within 1 mm of the last one
// kept left out: where the map's lane runs. The shape as it is when neither end was cut.
core::Polyline3 with_cut_stretches(const SumoNetwork& network, LaneSlot slot,
                                   const core::Polyline3& shape);

}  // namespace korvane::sumo
