// Lane references of the description resolved to the lanes of the built map.
#pragma once

#include <span>
#include <vector>

#include "core/description/lane_ref.hpp"
#include "core/description/map_description.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"

namespace korvane::core {

// The built lanes' identifiers in the references' order, repetitions kept; NoSuchLane for the
// first reference whose lane the map does not hold.
EditResult<std::vector<LaneId>> collect_rule_lanes(const Map& map,
                                                   std::span<const LaneRef> references);

}  // namespace korvane::core
