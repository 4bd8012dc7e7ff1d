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

// Which side of the line lanelet2's reader puts the point on, by its signed distance: the side,
// in plan, of the line of the segment nearest the point (the first of two as near; segments of
// no length left out); where the nearest place is the point between two segments, the outside
// of the corner they make there (the point lies on the inside only where it is on the inside of
// both segments' lines). +1 left, -1 right; 0 when the point lies within `clear` of the line
// (too near to tell beyond doubt) or the line has no segment of any length.
int reader_side(std::span<const core::Point3> line, const core::Point3& point,
                double clear = kClearWidth);

// Whether lanelet2's reader takes a lanelet with these bounds, each given in the lanelet's
// direction of travel, the way they are written. It turns the left bound round when the right
// bound's middle point (reader_middle) does not lie on its right, then the right bound when the
// left bound's middle point, the left bound as it now runs, does not lie on its left; here each
// must lie on its side beyond doubt (reader_side).
bool read_as_written(std::span<const core::Point3> left, std::span<const core::Point3> right);

// A bound's points with points added: each point, and whether it was added.
struct ClearedBound {
  std::vector<core::Point3> points;
  std::vector<bool> added;
};

// The bound with its middle point moved to a place on it that lies on `side` of the other bound
// beyond doubt (reader_side: +1 left, -1 right), by points added on its own segments (the line
// stays as it was): the place nearest its middle point, by count, of its points between its ends
// and its segments' middles. Nothing when its middle point lies there already or no such place
// does.
std::optional<ClearedBound> with_middle_on_side(std::span<const core::Point3> bound,
                                                std::span<const core::Point3> other, int side);

// Whether lanelet2's reader takes the lanelet with these bounds, each given in the lanelet's
// direction of travel, as written (read_as_written), or would once their middle points are
// moved (with_middle_on_side).
bool readable(std::span<const core::Point3> left, std::span<const core::Point3> right);

// Whether lanelet2's reader takes the lanelet of a lane with these boundaries, each given along
// the road, the way they run, once their middle points are placed (readable): `backward` where
// the lane runs against the road, its bounds in its direction of travel then each the other
// boundary turned round.
bool readable_along_road(std::span<const core::Point3> left, std::span<const core::Point3> right,
                         bool backward);

// The bound with points added on its own segments over the longest stretch where it lies clear
// of the other bound (kClearWidth), as few as bring its middle point into the middle half of
// that stretch and clear of the other bound; nothing when its middle point lies clear already,
// or when no points added there bring it clear.
std::optional<ClearedBound> with_middle_clear(std::span<const core::Point3> bound,
                                              std::span<const core::Point3> other);

}  // namespace korvane::lanelet2_export
