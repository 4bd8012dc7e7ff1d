// Step 6 of build_sumo_edges: stop lines as lane stop offsets. A SUMO lane stops its traffic
// once, a distance before its end; the map draws stop lines as objects across lanes. Every
// stop line is crossed with the SUMO shapes of the lanes it lists or a rule gives it (with the
// stretches a crossing took from their ends put back); the distance from the crossing to the
// lane's end becomes the lane's offset, one per lane (the stop line nearest the junction wins). What cannot be written is noted per stop line and lane
// with its reason, for the warnings.
//
// Results: SumoNetwork::stop_offsets (offsets above 0.1 m), stop_lines_written (every stop
// line that won a lane) and stop_line_notes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/errors/geometry_error.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// The sentence the warnings give for a reason:
//   NotALine          "it is not drawn as a line across the road"
//   NoSumoLane        "no SUMO lane is written there — a junction's connector, or a lane of a
//                      type SUMO has no place for"
//   NoJunctionAhead   "the edge does not end at a junction, where a stop offset stops nothing"
//   ShortOfJunction   "it is further back from the junction than the last edge before the
//                      junction is long, and the edge it is on ends short of the junction,
//                      where a stop offset stops nothing"
//   AtLaneStart       "it is at the lane's start: drawn across lanes running both ways, ..."
//   MissesCentreline  "it does not cross the lane's centreline"
//   BeyondEdgeLength  "it is further back from the junction than the edge is long, which
//                      netconvert refuses as an offset"
//   BeyondLastHalfTurn "it is further back from the junction than the last piece of the
//                      edge reaches: the edge winds round onto itself and is cut into pieces
//                      of half a turn at most, ..." (curve_pieces.hpp, winding_cuts.hpp)
//   BeyondLastPass    "it is further back from the junction than the last piece of the
//                      edge reaches: the edge passes over or close beside a node it starts
//                      or ends at and is cut between the two, ..." (node_passes.hpp)
//   NearerStopLine    "a stop line nearer the junction holds the lane's one stop offset"
//   OnCrossing        "it lies on the crosswalk, which is written as a crossing inside the
//                      junction, so the lane ends where the crosswalk begins ..."
std::string_view stop_line_reason_text(StopLineReason reason);

// From one end of a road to the next junction along the chain of linked roads, in metres:
// 0 at an end linked to a junction, the lengths of the roads passed on the way, +inf at a free
// end, a missing road or a chain that loops back. (Road lengths cannot fail here.)
double junction_distance(const core::Map& map, const core::Road& road, core::End end);

// junction_distance remembered per road end, with each road's length worked out once, for
// one pass over a map.
class JunctionDistances {
 public:
  explicit JunctionDistances(const core::Map& map) : map_(map) {}

  double of(const core::Road& road, core::End end);

 private:
  const core::Map& map_;
  std::map<std::pair<core::RoadId, core::End>, double> distances_;
  std::unordered_map<core::RoadId, double> lengths_;
};

// Where a stop line crosses one lane's SUMO shape: the offset back from the lane's end along
// the 3-D shape (below 0 beyond the end, on the stretch a crossing took from it), the crossing
// point, and whether it crosses from the lane's right to its left.
struct StopLineCrossing {
  core::LaneId lane;
  std::uint64_t edge = 0;
  std::uint64_t lane_index = 0;
  double offset = 0;
  core::Point3 point;
  bool side = false;

  friend bool operator==(const StopLineCrossing&, const StopLineCrossing&) = default;
};

// The crossing of the stop line's polyline with the lane shape nearest the lane's end, or
// nothing (either has fewer than two points, or they do not meet). Crossings in plan where
// the lane stands more than a metre above or below the line are passed over: there another
// turn of a winding lane passes over or under it.
std::optional<StopLineCrossing> cross_lane(const core::Polyline3& stop_line,
                                           const core::Polyline3& lane_shape);

support::Result<void, SumoError> place_stop_offsets(SumoNetwork& network);

}  // namespace korvane::sumo
