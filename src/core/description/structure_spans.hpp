// The stretches a caller gives a structure, checked as they are given: each starts on its road,
// ends on it and is at least kShortestSpan long, so the build lays it out. A refusal names the
// number by its place in the caller's `spans`:
//
//   spans[0][1] is -5, before the start of road/r: a stretch starts at station 0 or later
//   spans[0][2] is 300, beyond the end of road/r, which is 200 m long
//   spans[0][2] is 10, not 1 m past spans[0][1] (50): a structure carries 1 m of road or more
//
// A road's length is its reference line's as described; fitting points and rounding joints
// move a stretch's stations with the road's, so a stretch within it stays within the road.
#pragma once

#include <span>

#include "core/description/map_edit_error.hpp"
#include "core/map/structure.hpp"

namespace korvane::core {

// `road_lengths[i]` is the described length of `spans[i]`'s road.
EditResult<void> check_structure_spans(std::span<const RoadSpan> spans,
                                       std::span<const double> road_lengths);

}  // namespace korvane::core
