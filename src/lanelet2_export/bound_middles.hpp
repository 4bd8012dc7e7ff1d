// How lanelet2's reader tells which way a lanelet's bounds run, and points added to a bound so
// that it can tell. The file says nothing of it: the reader takes each bound's middle point (its
// middle point by count; of two, halfway between them) and turns the other bound round when that
// point does not lie on its correct side (the right of the left bound, the left of the right
// bound). Where a lane has no width at such a middle point (a lane zero wide for a stretch, whose
// bounds run together there), the point lies on the other bound, and the reader takes the
// lanelet the wrong way round, or either way as the numbers round: it then follows no link into
// or out of it. Such a bound is given more points where the lane has width, on its own segments
// (the line stays as it was), until its middle point lies there.
//
//   if (auto more = with_middle_clear(left, right)) { ... more->points, more->added ... }
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::lanelet2_export {

// How far in plan a bound's middle point must lie from the other bound for the reader to tell
// its side beyond doubt (the file's coordinates hold a micrometre).
inline constexpr double kClearWidth = 0.001;  // metres

// The middle point of a bound as the reader takes it; the bound has points.
core::Point3 reader_middle(std::span<const core::Point3> bound);

// The least distance in plan from the point to the polyline (to its one point, if it has one).
double plan_distance_to(const core::Point3& point, std::span<const core::Point3> line);

// A bound's points with points added: each point, and whether it was added.
struct ClearedBound {
  std::vector<core::Point3> points;
  std::vector<bool> added;
};

// The bound with points added on its own segments over the longest stretch where it lies clear
// of the other bound (kClearWidth), as few as bring its middle point into the middle half of
// that stretch and clear of the other bound; nothing when its middle point lies clear already,
// or when no points added there bring it clear.
std::optional<ClearedBound> with_middle_clear(std::span<const core::Point3> bound,
                                              std::span<const core::Point3> other);

}  // namespace korvane::lanelet2_export
