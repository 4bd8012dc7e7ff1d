// Lookups of roads and lanes in a map description, shared by the editing operations and the
// build stages.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/description/map_description.hpp"

namespace korvane::core {

// The road entry, or NoSuchRoad.
EditResult<const RoadEntry*> name_lookup(const MapDescription& description, const RoadId& road);
EditResult<const RoadEntry*> name_lookup_str(const MapDescription& description,
                                             std::string_view road);

// The lane's description, or NoSuchRoad / NoLaneAtIndex.
EditResult<const LaneSpec*> lane_lookup_by_ref(const MapDescription& description,
                                               const LaneRef& lane);

// The lane's stated side, or the side its direction takes under the map's traffic side.
EditResult<Side> lane_side(const MapDescription& description, const LaneRef& lane);

// The lane's rank among the lanes of its side in its cross section, 1 nearest the reference
// line.
EditResult<std::uint64_t> lane_rank(const MapDescription& description, const LaneRef& lane);

// The lane indices of cross section `section` of the road (which must have that section).
EditResult<std::vector<std::uint64_t>> section_lane_indices(const MapDescription& description,
                                                            const RoadId& road,
                                                            std::uint64_t section);

}  // namespace korvane::core
