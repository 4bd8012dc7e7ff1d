/*
 * Finds which way a lane's line runs beside one of its points, in plan, looking past the sideways
 * jogs where the lane's width changes. The functions walk outward from an index, backwards or
 * forwards, yet the vectors they return point in the line's own order on both sides, so ways from
 * either side of a joint can be compared by their dot product. Nothing is kept between calls. The
 * walks use simple distance tests first, and the width-step tests are built on top of those.
 */
#include "export/lane_line_ways.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::exports::lane_ways {

using core::plan_dot;

std::optional<Plan> way_before(std::span<const Point3> line, std::size_t i, double reach) {
  for (std::size_t k = i; k-- > 0;) {
    // The reach is the straight distance from line[i], not the length walked along the line. With
    // kSamePlace as the reach, this skips repeated points and returns the nearest step that has a
    // direction.
    if (const Plan d = plan(line[k], line[i]); length(d) >= reach) return d;
  }
  return std::nullopt;
}

std::optional<Plan> way_after(std::span<const Point3> line, std::size_t j, double reach) {
  for (std::size_t k = j + 1; k < line.size(); ++k) {
    if (const Plan d = plan(line[j], line[k]); length(d) >= reach) return d;
  }
  return std::nullopt;
}

namespace {

// The way the line runs on beyond line[k] (before it or after it) over a stretch of `reach`:
// none where the line is shorter there, or where it steps back within that stretch (a step of
// it running against the one before), as where the stretch reaches past a joint the line turns
// at: the line then runs no one way there.
std::optional<Plan> way_running_on(std::span<const Point3> line, std::size_t k, bool before,
                                   double reach) {
  std::optional<Plan> last;
  for (std::size_t n = k; before ? n > 0 : n + 1 < line.size();) {
    const std::size_t m = before ? n - 1 : n + 1;
    const Plan d = before ? plan(line[m], line[n]) : plan(line[n], line[m]);
    // A step between points in the same place has no direction, so it is neither tested nor
    // remembered as the last one.
    if (length(d) > kSamePlace) {
      // This comes before the reach test below, so a step that turns back ends the search even if
      // its far point lies far enough away.
      if (last && against(d, last)) return std::nullopt;
      last = d;
    }
    if (const Plan way = before ? plan(line[m], line[k]) : plan(line[k], line[m]);
        length(way) >= reach) {
      return way;
    }
    n = m;
  }
  return std::nullopt;
}

}  // namespace

std::size_t past_width_steps(std::span<const Point3> line, std::size_t i, bool before) {
  for (std::size_t k = i; before ? k > 0 : k + 1 < line.size();) {
    const std::size_t m = before ? k - 1 : k + 1;
    const Plan d = before ? plan(line[m], line[k]) : plan(line[k], line[m]);
    const double l = length(d);
    if (l > kSamePlace) {
      const std::optional<Plan> beyond = way_running_on(line, m, before, l);
      // A step counts as a width step only if the line runs on square to it for at least the
      // step's own length. For (0,0), (0,0.5), (2,0.5) going forward from 0, the step is 0.5 long
      // and the way beyond is (2,0): the dot product 0 is below 0.1 * 0.5 * 2, so k moves to 1.
      // The line ends after the next step, so 1 is returned.
      if (!beyond || std::abs(plan_dot(d, *beyond)) >= kSquare * l * length(*beyond)) return k;
    }
    k = m;
  }
  return i;
}

std::optional<Plan> way_beside(std::span<const Point3> line, std::size_t i, bool before) {
  const std::size_t k = past_width_steps(line, i, before);
  const std::optional<Plan> d =
      before ? way_before(line, k, kSamePlace) : way_after(line, k, kSamePlace);
  if (!d) return std::nullopt;
  // The way found is at least kSamePlace long, so neither division is by zero.
  return Plan{d->x / length(*d), d->y / length(*d), 0};
}

bool against(const Plan& step, const std::optional<Plan>& way) {
  // With no way given, nothing runs against it. The small margin, scaled by both lengths, keeps a
  // right angle blurred by rounding from counting as a step back.
  return way && plan_dot(step, *way) < -1e-9 * length(step) * length(*way);
}

bool square(const Plan& a, const Plan& b) {
  return std::abs(plan_dot(a, b)) < kSquare * length(a) * length(b);
}

std::optional<Plan> way_before_within(std::span<const Point3> line, std::size_t i, double reach) {
  if (const std::optional<Plan> d = way_before(line, i, reach)) return d;
  // The line ends short of the reach here, so the way to its very first point stands in, unless
  // that point lies on line[i].
  if (const Plan d = plan(line.front(), line[i]); length(d) > kSamePlace) return d;
  return std::nullopt;
}

std::optional<Plan> way_after_within(std::span<const Point3> line, std::size_t j, double reach) {
  if (const std::optional<Plan> d = way_after(line, j, reach)) return d;
  if (const Plan d = plan(line[j], line.back()); length(d) > kSamePlace) return d;
  return std::nullopt;
}

std::optional<Plan> step_beside(std::span<const Point3> line, std::size_t k, bool after) {
  return after ? way_after(line, k, kSamePlace) : way_before(line, k, kSamePlace);
}

std::optional<Straight> straight_from(std::span<const Point3> line, std::size_t k, bool after) {
  std::optional<Plan> way;
  std::size_t end = k;
  for (std::size_t n = k; after ? n + 1 < line.size() : n > 0;) {
    const std::size_t m = after ? n + 1 : n - 1;
    const Plan d = after ? plan(line[n], line[m]) : plan(line[m], line[n]);
    if (const double l = length(d); l > kSamePlace) {
      // Each step is compared with the first one, not with its neighbour, so a gentle bend cannot
      // creep on as one straight stretch. The way has unit length, so the product divided by l is
      // the cosine.
      if (way && plan_dot(d, *way) < kStraight * l) break;
      if (!way) way = d / l;
      end = m;
    }
    n = m;
  }
  if (!way) return std::nullopt;
  return Straight{end, *way};
}

std::optional<Plan> way_beyond_across(std::span<const Point3> line, std::size_t k, bool after,
                                      const Straight& straight) {
  const double l = length(plan(line[k], line[straight.end]));
  const std::optional<Plan> beyond =
      after ? way_after(line, straight.end, l) : way_before(line, straight.end, l);
  if (!beyond || !square(straight.way, *beyond)) return std::nullopt;
  return beyond;
}

std::size_t width_step_end(std::span<const Point3> line, std::size_t k, bool after,
                           const std::optional<Plan>& near) {
  const std::optional<Straight> straight = straight_from(line, k, after);
  if (!straight || !near) return k;
  const std::optional<Plan> beyond = way_beyond_across(line, k, after, *straight);
  // The last test tells a shift from a turn back. With `near` (1,0) and a stretch going up, a way
  // beyond of (3,0) gives 3 and is a width step; (-3,0) gives -3, and k is returned.
  const bool across = beyond && square(straight->way, *near) && plan_dot(*beyond, *near) > 0;
  return across ? straight->end : k;
}

std::size_t past_near_width_steps(std::span<const Point3> line, std::size_t k, bool after,
                                  double reach, const std::optional<Plan>& near) {
  std::size_t far = k;
  double along = 0;
  for (std::size_t n = k; (after ? n + 1 < line.size() : n > 0) && along <= reach;) {
    // Only a width step moves the point on: a stretch with none stays the line's way.
    if (const std::size_t end =
            width_step_end(line, n, after, n == k ? near : step_beside(line, n, !after));
        end != n) {
      far = after ? std::max(far, end) : std::min(far, end);
    }
    const std::size_t m = after ? n + 1 : n - 1;
    along += length(plan(line[n], line[m]));
    n = m;
  }
  return far;
}

}  // namespace korvane::exports::lane_ways
