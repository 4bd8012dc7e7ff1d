// Parapets: the barriers along the open outer edges of a bridge deck.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/map/map.hpp"
#include "core/structure/road_placement_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

// Whether another road carried by the same structure lies beyond a span's edges within 15 m.
struct EdgeNeighbours {
  bool left = false;
  bool right = false;

  friend bool operator==(const EdgeNeighbours&, const EdgeNeighbours&) = default;
};

// The parapet objects of a bridge: span 0 left, span 0 right, span 1 left, …, leaving out
// each side that faces another carried road. Named
// "object/parapet/{structure}/{road}{/k}/{side}", where /k (the number of earlier spans on
// the same road) appears only for a road the bridge carries more than once.
support::Result<std::vector<MapObject>, RoadPlacementError> parapets(
    const Map& map, const StructureId& structure, double curb, std::span<const RoadSpan> spans);

// Measured at the middle of span `e`: what cannot be evaluated counts as no neighbour. A
// span number past the list is InvalidParameter.
support::Result<EdgeNeighbours, RoadPlacementError> structure_edge_line(
    const Map& map, std::span<const RoadSpan> spans, std::size_t e);

// The outermost lane of the section on that side (highest ordinal, the later on a tie), else
// the innermost of the other side (lowest ordinal, the earlier on a tie); none without lanes.
std::optional<LaneId> outer_lane_edge(const Map& map, const RoadId& road, Side side,
                                      std::uint64_t section);

}  // namespace korvane::core
