// Lanes an edge leaves out because their lines fold round onto themselves. Where a road's
// plan view tightens past how far a lane lies from its reference line (a spiral tightening to
// a radius of a metre with lanes metres wide), the lane's line folds at every turn; written
// without its folds it no longer runs beside its edge, which then cannot be cut where it winds
// (winding_cuts.hpp) nor built by netconvert as one carriageway. Such an edge gives up its
// folding lanes from its side, the lane farthest in first, until the rest can be written; the
// lanes given up are noted (EdgeNote::Kind::Folded) and named in the warnings with their road.
//
//   folded_end({lane/1/0 (folds), lane/1/1 (folds), lane/1/2}, step)  -> 0
//   folded_end({lane/1/4, lane/1/5}, step)                            -> none (neither folds)
//   folded_end({lane/1/3 (folds)}, step)                              -> 0
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "core/map/lane.hpp"
#include "core/map/map.hpp"

namespace korvane::sumo {

// Which end of the group (0 or its last index) to leave out: of its first and last lane, the
// one that folds the more; none where neither folds. A lane folds where it reaches past the
// centre of one of its road's bends (the offset of its far side from the reference line times
// the bend's curvature above 1), or where its centre line as the map has it folds
// (export/shape_folds.hpp, the plan metres unfolding it takes off); the farther reach, then the
// more metres, folds the more, the first lane on a tie. A group of one
// lane gives it up where it folds: its edge is then left out whole.
std::optional<std::size_t> folded_end(const core::Map& map,
                                      std::span<const core::Lane* const> group, double step);

}  // namespace korvane::sumo
