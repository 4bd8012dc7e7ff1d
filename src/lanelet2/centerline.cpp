/*
 * Walks two bounds from entry to exit and emits the midpoints of the rungs between them.
 * compute_centerline holds one index per bound, asks centerline_candidate for the next point on
 * each side, and advances the side with the shorter rung until neither has one. CenterlineWork
 * prepares plane points, segments and end chords once for all these tests. Left (0,2),(10,2) and
 * right (0,0),(10,0) give (0,1), (5,1), (10,1).
 */
#include "lanelet2/centerline.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "support/fault.hpp"

namespace korvane::lanelet2 {

namespace {

int orient(PlanePoint a, PlanePoint b, PlanePoint c) {
  const double d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (d > 0) return 1;
  if (d < 0) return -1;
  return 0;  // zero or not a number
}

// Tells whether p lies on s only if p is already known to be in line with it, since the box is
// wider than the segment.
bool in_box(PlanePoint p, const PlaneSegment& s) {
  return std::min(s.a.x, s.b.x) <= p.x && p.x <= std::max(s.a.x, s.b.x) &&
         std::min(s.a.y, s.b.y) <= p.y && p.y <= std::max(s.a.y, s.b.y);
}

bool same(PlanePoint p, PlanePoint q) { return p.x == q.x && p.y == q.y; }

double distance(PlanePoint p, PlanePoint q) { return std::hypot(p.x - q.x, p.y - q.y); }

PlanePoint midpoint(PlanePoint p, PlanePoint q) { return {(p.x + q.x) / 2, (p.y + q.y) / 2}; }

// Strictly left of the directed chord a to b.
bool left_of(const PlaneSegment& chord, PlanePoint p) {
  const PlanePoint a = chord.a;
  const PlanePoint b = chord.b;
  return (b.x - a.x) * (p.y - a.y) > (b.y - a.y) * (p.x - a.x);
}

// A key whose signed order is the IEEE 754 total order of the double.
std::int64_t total_order_key(double v) {
  const auto bits = std::bit_cast<std::int64_t>(v);
  // Non-negative values keep their bits; for negative ones all bits but the sign flip, so that
  // larger magnitudes sort lower. -0.0 becomes -1, just below the 0 of +0.0.
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

std::vector<PlanePoint> plane_points(const std::vector<Coordinates>& points) {
  std::vector<PlanePoint> out;
  out.reserve(points.size());
  for (const Coordinates& c : points) out.push_back({c.x, c.y});
  return out;
}

std::vector<PlaneSegment> segments_of(const std::vector<PlanePoint>& points) {
  std::vector<PlaneSegment> out;
  for (std::size_t k = 0; k + 1 < points.size(); ++k) out.push_back({points[k], points[k + 1]});
  return out;
}

// Whether the step crosses a segment of the bound, ignoring segments that start at `last`.
bool step_crosses_bound(const PlaneSegment& step, const std::vector<PlaneSegment>& bound,
                        PlanePoint last) {
  // When both bounds start at one point, the walk starts there too, and touching their first
  // segments must not block the first step.
  for (const PlaneSegment& s : bound) {
    if (!same(s.a, last) && segments_intersect(step, s)) return true;
  }
  return false;
}

// Whether the rung crosses a segment, ignoring segments that have `exempt` as an end.
bool rung_crosses(const PlaneSegment& rung, const std::vector<PlaneSegment>& segments,
                  PlanePoint exempt) {
  // A rung ends on the bounds, so it touches the segments that meet at its ends; counting those
  // would reject rungs that cross nothing else.
  for (const PlaneSegment& s : segments) {
    if (!same(exempt, s.a) && !same(exempt, s.b) && segments_intersect(rung, s)) return true;
  }
  return false;
}

Coordinates mean(const Coordinates& p, const Coordinates& q) {
  return {(p.x + q.x) / 2, (p.y + q.y) / 2, (p.z + q.z) / 2};
}

}  // namespace

bool segments_intersect(const PlaneSegment& s, const PlaneSegment& t) {
  const int o1 = orient(s.a, s.b, t.a);
  const int o2 = orient(s.a, s.b, t.b);
  const int o3 = orient(t.a, t.b, s.a);
  const int o4 = orient(t.a, t.b, s.b);
  if (o1 != o2 && o3 != o4) return true;
  // Catches overlap in one line, where all four signs are 0: (0,0)-(2,0) and (1,0)-(3,0) meet
  // because (1,0) lies in the first one's box.
  return (o1 == 0 && in_box(t.a, s)) || (o2 == 0 && in_box(t.b, s)) ||
         (o3 == 0 && in_box(s.a, t)) || (o4 == 0 && in_box(s.b, t));
}

std::vector<Coordinates> point_coordinates(const std::vector<LaneletPoint>& points) {
  std::vector<Coordinates> out;
  out.reserve(points.size());
  for (const LaneletPoint& p : points) out.push_back(p.coordinates());
  return out;
}

// Members initialise in the order the struct declares them, so the coordinates must stay declared
// ahead of the plane points, and those ahead of the segments.
CenterlineWork::CenterlineWork(std::vector<Coordinates> l, std::vector<Coordinates> r)
    : left(std::move(l)),
      right(std::move(r)),
      left_plane(plane_points(left)),
      right_plane(plane_points(right)),
      left_segments(segments_of(left_plane)),
      right_segments(segments_of(right_plane)) {
  KORVANE_ASSERT(!left.empty() && !right.empty(), "centre line of a bound without points");
  // Both chords are directed so that their left side faces out of the lanelet: with travel along
  // +x, the entry runs toward +y and has -x on its left, the exit runs toward -y and has +x on its
  // left.
  entry = {right_plane.front(), left_plane.front()};
  exit = {left_plane.back(), right_plane.back()};
}

CenterlineCandidate centerline_candidate(const CenterlineWork& work, BoundSide side,
                                         std::size_t from, PlanePoint opposite, PlanePoint last) {
  const bool left = side == BoundSide::Left;
  const std::vector<PlanePoint>& pts = left ? work.left_plane : work.right_plane;
  const std::vector<PlaneSegment>& own = left ? work.left_segments : work.right_segments;
  const std::vector<PlaneSegment>& other = left ? work.right_segments : work.left_segments;
  const double o = distance(opposite, last);

  struct Keyed {
    std::int64_t key;
    std::size_t index;
  };
  std::vector<Keyed> order;
  order.reserve(pts.size());
  for (std::size_t k = 0; k < pts.size(); ++k) {
    order.push_back({total_order_key(distance(pts[k], opposite)), k});
  }
  // Comparing integer keys keeps the order consistent even if a distance is not a number, which
  // comparing doubles with < would not.
  std::sort(order.begin(), order.end(), [](const Keyed& p, const Keyed& q) {
    return p.key != q.key ? p.key < q.key : p.index < q.index;
  });

  // Points come nearest first, so for ordinary numbers the first to pass the tests is the one
  // returned. A `from` past the end leaves found false.
  CenterlineCandidate held;
  for (const Keyed& entry : order) {
    const std::size_t k = entry.index;
    if (k < from) continue;
    const double h = distance(pts[k], opposite) / 2;
    if (held.found) {
      if (h - o > held.value) return held;
      if (h >= held.value) continue;
    }
    const PlanePoint mid = midpoint(pts[k], opposite);
    const PlaneSegment step{last, mid};
    const PlaneSegment rung{opposite, pts[k]};
    // Touching counts as crossing, and the first step starts on the entry chord while a later one
    // may end on the exit chord; so a chord rejects a step only when its midpoint lies strictly
    // outside.
    const bool rejected =
        step_crosses_bound(step, work.left_segments, last) ||
        step_crosses_bound(step, work.right_segments, last) ||
        (segments_intersect(step, work.entry) && left_of(work.entry, mid)) ||
        (segments_intersect(step, work.exit) && left_of(work.exit, mid)) ||
        rung_crosses(rung, own, pts[k]) || rung_crosses(rung, other, opposite);
    if (!rejected) held = {true, k, h};
  }
  return held;
}

LineString compute_centerline(const LineString& left_bound, const LineString& right_bound) {
  const std::vector<LaneletPoint> left_points = left_bound.points();
  const std::vector<LaneletPoint> right_points = right_bound.points();
  if (left_points.empty() || right_points.empty()) return LineString::create(0, {}, {});

  const CenterlineWork work(point_coordinates(left_points), point_coordinates(right_points));
  const std::size_t n = work.left.size();
  const std::size_t m = work.right.size();

  std::vector<LaneletPoint> centre;
  Coordinates last = mean(work.left[0], work.right[0]);
  centre.push_back(LaneletPoint::create(0, {}, last.x, last.y, last.z));

  // A shared start point is the entry midpoint itself; a one-point left bound has nothing
  // after it to skip to.
  std::size_t i = (n >= 2 && left_points[0].same_record(right_points[0])) ? 1 : 0;
  std::size_t j = 0;
  // Candidates start one past the current index, so each advance raises i or j and the loop ends
  // after at most n + m - 2 of them.
  while (true) {
    KORVANE_ASSERT(!centre.empty(), "seeded with the entry midpoint");
    const PlanePoint at{last.x, last.y};
    const CenterlineCandidate l =
        centerline_candidate(work, BoundSide::Left, i + 1, work.right_plane[j], at);
    const CenterlineCandidate r =
        centerline_candidate(work, BoundSide::Right, j + 1, work.left_plane[i], at);
    if (!l.found && !r.found) break;
    bool advance_left = l.found && !r.found;
    if (l.found && r.found) {
      // A tie advances the left bound. In the straight example both values are about 5.10, so i
      // moves first and the next midpoint is (5,1).
      if (r.value >= l.value) {
        advance_left = true;
      } else if (!(l.value > r.value)) {
        break;  // not comparable
      }
    }
    if (advance_left) {
      i = l.index;
    } else {
      j = r.index;
    }
    last = mean(work.left[i], work.right[j]);
    centre.push_back(LaneletPoint::create(0, {}, last.x, last.y, last.z));
  }
  // If the candidates run out before both last points are reached, the exit midpoint is still
  // appended, without the tests above.
  if (i != n - 1 || j != m - 1) {
    const Coordinates end = mean(work.left[n - 1], work.right[m - 1]);
    centre.push_back(LaneletPoint::create(0, {}, end.x, end.y, end.z));
  }
  return LineString::create(0, std::move(centre), {});
}

}  // namespace korvane::lanelet2
