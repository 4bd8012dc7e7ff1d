// Where a road's pavement meets the ground: its outer edges cut into pieces at the stretches
// the road spends on bridges and other structures.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "environment/land/road_edges.hpp"

namespace korvane::environment {

// The road's outer edges in pieces, in the road's order. A road without structure spans gives
// road_edges as it is (one piece, possibly short or empty). Otherwise the edges are taken at
// the road's sample stations (road_samples) section by section, a station within 1e-6 of the
// one before dropped, and split at the spans: a station more than 1e-6 inside a span is left
// out and ends the piece, a station within 1e-6 of a span's start ends the piece after it;
// pieces of fewer than two points are dropped. A junction road between two structures
// (linked_road_on_structure) and a road that cannot be sampled give nothing. With
// PavementLines::Carriageway the same for the carriageway's edges (road_edges).
std::vector<RoadEdges> road_outline(const core::Map& map, const core::Road& road,
                                    PavementLines lines = PavementLines::Outer);

}  // namespace korvane::environment
