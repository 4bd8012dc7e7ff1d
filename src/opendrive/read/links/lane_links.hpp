// Lane links and junction connections turned into movements (LaneConnection), each running
// the way traffic runs: from a lane's exit end into another lane's entry end. A lane end is
// an entry end where traffic enters the lane: the Start of a Forward lane, the End of a
// Backward one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <utility>

#include "core/ids/id.hpp"
#include "core/map/lane.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

struct LanePairHash {
  std::size_t operator()(const std::pair<core::LaneId, core::LaneId>& pair) const noexcept {
    const std::size_t h = pair.first.hash();
    return h ^ (pair.second.hash() + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
  }
};

// The (from, to) lane pairs already made movements in this read.
using SeenMovements = std::unordered_set<std::pair<core::LaneId, core::LaneId>, LanePairHash>;

// At most one movement between the two ends as a link states them; a pair of two entries or
// two exits, of lane ends more than kFarthestMovement apart, or of a lane's own two ends lying
// apart (more than kLaneEndsMeet: no ring) is counted and dropped, a lane not on the map
// ignored. Never fails.
void connect_lane_ends(ReadContext& context, SeenMovements& seen, const core::LaneEndpoint& a,
                       const core::LaneEndpoint& b);

// Every lane's `link` of every road, in document order. A lane section left out for having no
// length (lane_sections.hpp) is passed over: its own lanes' links are not read, and a link
// into it names, by the same lane numbers, the lanes of the section beyond it. So is a section
// left out for ending where the plan view starts or before; one starting before the plan view
// and running on into it is the road's first.
support::Result<void, OpenDriveReadError> read_lane_links(ReadContext& context,
                                                          SeenMovements& seen);

// Appends the road to the junction's incoming roads unless listed or the junction is absent.
void add_incoming_road(ReadContext& context, const core::JunctionId& junction,
                       const core::RoadId& road);

// Every `connection` of every `junction`, its lane links and its incoming road.
support::Result<void, OpenDriveReadError> read_junction_connections(ReadContext& context,
                                                                    SeenMovements& seen);

// Each road's predecessor, then successor, that is a junction lists the road as incoming.
void add_linked_incoming_roads(ReadContext& context);

}  // namespace korvane::opendrive
