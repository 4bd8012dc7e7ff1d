// Whether a junction's road lies on structures at both of its ends.
#pragma once

#include <cstddef>
#include <span>

#include "core/map/map.hpp"

namespace korvane::core {

// True when the road belongs to a junction and both its predecessor and its successor are ends
// of roads on the map that lie on a structure span at that end. An unknown road gives false.
bool linked_road_on_structure(const Map& map, const RoadId& road);

// The first span of the road's structure profile with from − 1e−9 ≤ s ≤ to + 1e−9, or none.
const StructureSpan* structure_span_at(const Road& road, double s);

// Whether another deck lies beside a span's left and right outer edges.
struct DeckNeighbours {
  bool left = false;
  bool right = false;

  friend bool operator==(const DeckNeighbours&, const DeckNeighbours&) = default;
};

// Reach beyond a deck's edge within which another deck counts as its neighbour.
inline constexpr double kDeckNeighbourReach = 15.0;

// For span `index` of a structure's `carries`: at its middle station, the frame and outer edges
// of its road; for every other span carrying a different road, that span's frame (sampled along
// it) nearest in plan to the middle point and its two outer edge points, measured along the
// middle frame's left. Left is set when such a position lies within (−1e−6, 15] m beyond the
// left edge; right when within [−15, 1e−6) m of the right edge. Both off for a missing road or
// a middle frame or edges that cannot be had; a span that cannot be sampled is passed over.
DeckNeighbours deck_neighbour_sides(const Map& map, std::span<const RoadSpan> carries,
                                    std::size_t index);

}  // namespace korvane::core
