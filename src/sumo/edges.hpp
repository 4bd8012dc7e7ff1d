// Step 1 of build_sumo_edges: one SUMO edge per road outside a junction, lane section and
// driving direction that has a lane of a written type, with its lanes, nodes and lane slots.
// A section shorter than the joint tolerance is merged into the edge beside it
// (short_sections.hpp); an edge the geometry kernel cannot make is left out, with any node
// only it would have ended at, and both are noted in the network's edge notes for the
// warnings.
//
// A lane's shape and the edge's follow the lanes as the map steps them, but never run back
// against their way where the plan view turns: there each piece's run is cut where it meets
// the next one's (export/lane_line.hpp), and a lane that curls round behind a joint tighter
// than it lies from the reference line has its curl cut out (export/shape_folds.hpp).
//
// SUMO numbers an edge's lanes from the outside of the carriageway: lane 0 is the rightmost
// lane in the driving direction under right-hand traffic, the leftmost under left-hand.
#pragma once

#include <span>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/map/lane.hpp"
#include "core/map/map.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// The section's lanes of a written type whose edge runs in `direction` (`edge_direction`: a
// sidewalk beside a carriageway goes with its side's traffic), in SUMO index order: by the
// lateral centre times +1 (forward) or -1 (backward), a total order on doubles, ties to the
// smaller lane index; reversed under left-hand traffic.
std::vector<const core::Lane*> lane_group(const core::Map& map, const core::Road& road,
                                          std::uint64_t section, core::Direction direction);

// The lane's width: its width at the section's start for a constant profile or an empty
// range, else the mean over the road's sample stations within the range.
double mean_lane_width(const core::Lane& lane, std::span<const core::CurveSample> road_samples);

// Whether lane i of the group (SUMO index order, on an edge running in `direction`) may not
// change to its left or right neighbour, by the boundary they share and the lane's marking on
// it, both seen in the edge's direction.
struct ChangeBlocks {
  bool left = false;
  bool right = false;

  friend bool operator==(const ChangeBlocks&, const ChangeBlocks&) = default;
};
ChangeBlocks change_blocks(std::span<const core::Lane* const> group, std::size_t i,
                           core::Handedness handedness, core::Direction direction);

// The edge's centre line: the midpoints of its outermost lanes' shapes, or lane 0's shape when
// the two have different point counts or their midpoints are one point; in either case never
// running back where the plan view turns (export/lane_line.hpp), as the lanes are written.
support::Result<core::Polyline3, SumoError> edge_shape(const std::vector<SumoLane>& lanes,
                                                       core::Handedness handedness);

// Step 1: every edge with its lanes, in road, section, then forward-before-backward order;
// a folded road (folded_roads.hpp) is listed in the network's folded roads instead, and the
// junctions' parts (junction_parts.hpp) the road ends take their nodes from are kept in the
// network's `junction_parts`. Only an error other than the geometry kernel's fails it.
support::Result<void, SumoError> build_edges(SumoNetwork& network);

}  // namespace korvane::sumo
