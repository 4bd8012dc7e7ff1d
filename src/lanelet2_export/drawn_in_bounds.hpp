// Boundaries drawn in from past the centre of a turn. Where a lane turns tighter than half its
// width, its edge on the inside of the turn lies past the turn's centre: it runs back against
// the road there, and where the turn is short it never comes back past where it turned back
// (the inner edge of a connecting lane turning a corner at a junction runs from where the lane
// before it ends back to where the lane after it starts). Held (held_bounds.hpp), such an edge is
// its two ends alone, a line that still runs back; lanelet2's reader then takes it the other way
// round, and the lanelet shares no end with the lanelets before and after it. Drawn in, each of
// its samples that lies past the turn's centre (or near it) is moved along the road's line
// across at it to halfway between the turn's centre and the lane's centre line; its two ends stay
// where they are, so that the lanes joined there meet it, the line stepping straight across to
// them. Every point of it then runs round the turn with the lane.
//
//   if (auto drawn = drawn_in_line(samples, centre, directions)) { ... drawn->line, ->moved ... }
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"

namespace korvane::lanelet2_export {

// The share of the way from the turn's centre to the lane's centre line that a sample drawn in is
// put at: far enough from the turn's centre for the line to run on round it, near enough to it to
// keep the lanelet wide.
inline constexpr double kDrawnInShare = 0.5;

// A boundary drawn in, and how far in plan the farthest of its samples lies from it.
struct DrawnInLine {
  core::Polyline3 line;
  double moved = 0;  // metres
};

// The boundary's samples drawn in where they lie past the centre of the turn, or near it: the
// centre, between two neighbouring samples, is where the road's lines across at them meet (the
// lines across at `directions`, the road's direction at each sample, through the samples of the
// lane's `centre` line, sampled alike); a sample that lies further from the lane's centre line
// than kDrawnInShare of the way to the centre of a turn beside it, on the same side, is moved
// along its line across to there, so that the line runs on smoothly round the turn. The result
// starts and ends at the boundary's own ends. `moved` is how far in plan the farthest sample
// lies from the line written; `at`, when given, receives where each point of the result lies
// among the samples (i at sample i). Nothing when no sample is moved, when the lane's centre
// line runs back against the road between two samples (no turn has its centre on one side of
// it), or when the three do not hold one point each per sample.
std::optional<DrawnInLine> drawn_in_line(const core::Polyline3& samples,
                                         const core::Polyline3& centre,
                                         std::span<const core::Point3> directions,
                                         std::vector<double>* at = nullptr);

}  // namespace korvane::lanelet2_export
