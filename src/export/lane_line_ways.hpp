// The ways a lane's line takes beside its points, as the lane-line rule (lane_line.hpp) reads
// them: the way it comes and goes on, next to a point and over a stretch, past the width steps
// there (a step across the line where a lane's width steps, square to the way it runs on
// beyond); straight stretches of it. Points are compared in plan.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "core/geometry/point.hpp"

namespace korvane::exports::lane_ways {

using core::Point3;

// Points closer than this in plan are one point of the line.
inline constexpr double kSamePlace = 1e-9;
// Steps whose angle's cosine is below this are square to each other (a width step and the run
// it steps from, within about 6 degrees).
inline constexpr double kSquare = 0.1;
// Steps whose angle's cosine is above this go straight on from each other (the pieces of one
// width step, within about 0.06 degrees).
inline constexpr double kStraight = 1 - 5e-7;

// Steps and ways are plan vectors: Point3s whose z is 0.
using Plan = Point3;

// The step from a to b in plan, and a plan vector's length.
inline Plan plan(const Point3& a, const Point3& b) { return {b.x - a.x, b.y - a.y, 0}; }
inline double length(const Plan& a) { return core::plan_distance(Point3{}, a); }

// The way the line comes to line[i] from the first point before it at least `reach` away in
// plan, and goes on from line[j] to the first point after it that far away.
std::optional<Plan> way_before(std::span<const Point3> line, std::size_t i, double reach);

std::optional<Plan> way_after(std::span<const Point3> line, std::size_t j, double reach);

// The point next to line[i], before it or after it, past the width steps there: steps square
// to the way the line takes beyond them, over as long a stretch as the step where the line runs
// on without stepping back (a stretch reaching past the next joint of a turning line is no way
// of it). A width step runs across the line and never stands for its way.
std::size_t past_width_steps(std::span<const Point3> line, std::size_t i, bool before);

// The unit way of the line's nearest step next to line[i], before it or after it, that has a
// length in plan, past the width steps there.
std::optional<Plan> way_beside(std::span<const Point3> line, std::size_t i, bool before);

// Whether the step runs back against the way (at more than a right angle to it), and whether
// two steps run square to each other.
bool against(const Plan& step, const std::optional<Plan>& way);
bool square(const Plan& a, const Plan& b);

// The way over a stretch of `reach` before line[i] (after line[j]), or over what there is of
// it where the line ends sooner; none where that has no length.
std::optional<Plan> way_before_within(std::span<const Point3> line, std::size_t i, double reach);

std::optional<Plan> way_after_within(std::span<const Point3> line, std::size_t j, double reach);

// The nearest step with a length next to line[k], after it or before it.
std::optional<Plan> step_beside(std::span<const Point3> line, std::size_t k, bool after);

// A straight stretch of the line from line[k], going after it or before it: its far end and
// its unit way.
struct Straight {
  std::size_t end = 0;
  Plan way;
};

std::optional<Straight> straight_from(std::span<const Point3> line, std::size_t k, bool after);

// The way the line takes on beyond a straight stretch from line[k], over as long a stretch,
// where it runs square across that: the stretch steps across the line.
std::optional<Plan> way_beyond_across(std::span<const Point3> line, std::size_t k, bool after,
                                      const Straight& straight);

// Where a width step from line[k] ends, going after it or before it: the far end of the
// straight stretch of steps from k when that stretch runs square to the way the line takes on
// beyond it (over as long a stretch) and to `near`, the way on the near side of k, and the two
// ways run the same way: the line shifts across and runs on. k where none starts there.
std::size_t width_step_end(std::span<const Point3> line, std::size_t k, bool after,
                           const std::optional<Plan>& near);

// The point past the width steps that start (or, before it, end) within `reach` along the
// line of line[k], going after it or before it; `near` is the way on k's near side. The way
// the line takes beyond a step back is measured from there: a width step just beside a joint
// never stands for the line's way.
std::size_t past_near_width_steps(std::span<const Point3> line, std::size_t k, bool after,
                                  double reach, const std::optional<Plan>& near);

}  // namespace korvane::exports::lane_ways
