#include "lanelet2_export/bound_middles.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace korvane::lanelet2_export {

core::Point3 reader_middle(std::span<const core::Point3> bound) {
  if (bound.size() == 2) return (bound[0] + bound[1]) * 0.5;
  return bound[bound.size() / 2];
}

double plan_distance_to(const core::Point3& point, std::span<const core::Point3> line) {
  if (line.empty()) return std::numeric_limits<double>::infinity();
  // Squared distances compared, one root taken.
  const auto squared = [&](const core::Point3& p) {
    const core::Point3 d = point - p;
    return core::plan_dot(d, d);
  };
  double best = squared(line.front());
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const core::Point3& a = line[i];
    const core::Point3 ab = line[i + 1] - a;
    const double length2 = core::plan_dot(ab, ab);
    const double t = length2 > 0 ? std::clamp(core::plan_dot(point - a, ab) / length2, 0.0, 1.0) : 0;
    best = std::fmin(best, squared(a + ab * t));
  }
  return std::sqrt(best);
}

int reader_side(std::span<const core::Point3> line, const core::Point3& point, double clear) {
  // The segments of some length, by their first point.
  std::vector<std::size_t> segments;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const core::Point3 ab = line[i + 1] - line[i];
    if (core::plan_dot(ab, ab) > 0) segments.push_back(i);
  }
  if (segments.empty()) return 0;
  const auto side_of = [&](std::size_t i, const core::Point3& from) {
    return core::plan_cross(line[i + 1] - line[i], point - from);
  };
  std::size_t best = 0;  // among `segments`
  double best_distance = std::numeric_limits<double>::infinity();
  bool at_end = false;  // the nearest place of the best segment is its last point
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const core::Point3& a = line[segments[k]];
    const core::Point3 ab = line[segments[k] + 1] - a;
    const double t = std::clamp(core::plan_dot(point - a, ab) / core::plan_dot(ab, ab), 0.0, 1.0);
    const core::Point3 off = point - (a + ab * t);
    const double d = std::hypot(off.x, off.y);
    if (d < best_distance) {
      best_distance = d;
      best = k;
      at_end = t >= 1;
    }
  }
  if (!(best_distance >= clear)) return 0;
  double side = side_of(segments[best], line[segments[best]]);
  if (at_end && best + 1 < segments.size()) {
    // The point between this segment and the next: on the inside of the corner only where it
    // is on the inside of both lines.
    const std::size_t i = segments[best];
    const std::size_t j = segments[best + 1];
    const core::Point3& corner = line[i + 1];
    const double here = side_of(i, corner);
    const double next = side_of(j, line[j]);
    const double turn = core::plan_cross(line[i + 1] - line[i], line[j + 1] - line[j]);
    if (turn > 0) {
      side = here > 0 && next > 0 ? 1 : -1;
    } else if (turn < 0) {
      side = here < 0 && next < 0 ? -1 : 1;
    }
  }
  return side > 0 ? 1 : side < 0 ? -1 : 0;
}

bool read_as_written(std::span<const core::Point3> left, std::span<const core::Point3> right) {
  if (left.empty() || right.empty()) return false;
  return reader_side(left, reader_middle(right)) < 0 && reader_side(right, reader_middle(left)) > 0;
}

namespace {

// The bound with `count` points added on its segments from point f0 to point f1, shared among
// them in turn, each segment's at equal steps along it.
ClearedBound with_points_added(std::span<const core::Point3> bound, std::size_t f0,
                               std::size_t f1, std::size_t count) {
  const std::size_t segments = f1 - f0;
  ClearedBound out;
  out.points.reserve(bound.size() + count);
  out.added.reserve(bound.size() + count);
  for (std::size_t i = 0; i < bound.size(); ++i) {
    out.points.push_back(bound[i]);
    out.added.push_back(false);
    if (i < f0 || i >= f1) continue;
    const std::size_t k = i - f0;
    const std::size_t here = count / segments + (k < count % segments ? 1 : 0);
    for (std::size_t m = 1; m <= here; ++m) {
      const double t = static_cast<double>(m) / static_cast<double>(here + 1);
      out.points.push_back(bound[i] + (bound[i + 1] - bound[i]) * t);
      out.added.push_back(true);
    }
  }
  return out;
}

}  // namespace

std::optional<ClearedBound> with_middle_on_side(std::span<const core::Point3> bound,
                                                std::span<const core::Point3> other, int side) {
  const std::size_t n = bound.size();
  if (n < 2 || other.empty() || reader_side(other, reader_middle(bound)) == side) {
    return std::nullopt;
  }
  // Places by half steps along the points: 2i at point i, 2i + 1 halfway from point i to the
  // next; the middle point by count (of two points, halfway between them) is at `now`.
  const std::size_t now = n == 2 ? 1 : 2 * (n / 2);
  std::optional<std::size_t> best;
  std::size_t best_cost = 0;
  for (std::size_t h = 1; h + 1 < 2 * n - 1; ++h) {
    const std::size_t i = h / 2;
    const bool middle_of_segment = h % 2 == 1;
    const core::Point3 place = middle_of_segment ? (bound[i] + bound[i + 1]) * 0.5 : bound[i];
    if (middle_of_segment ? bound[i] == bound[i + 1]
                          : (bound[i - 1] == bound[i] || bound[i] == bound[i + 1])) {
      continue;
    }
    const std::size_t cost = h > now ? h - now : now - h;
    if (best && cost >= best_cost) continue;
    if (reader_side(other, place) != side) continue;
    best = h;
    best_cost = cost;
  }
  if (!best) return std::nullopt;
  // The place a point of the bound, then as many points added after it (or before it) as make
  // it the middle one by count.
  ClearedBound at;
  at.points.assign(bound.begin(), bound.end());
  at.added.assign(n, false);
  std::size_t target = *best / 2;
  if (*best % 2 == 1) {
    at.points.insert(at.points.begin() + static_cast<std::ptrdiff_t>(target + 1),
                     (bound[target] + bound[target + 1]) * 0.5);
    at.added.insert(at.added.begin() + static_cast<std::ptrdiff_t>(target + 1), true);
    ++target;
  }
  const auto count = static_cast<std::ptrdiff_t>(at.points.size());
  const std::ptrdiff_t surplus = 2 * static_cast<std::ptrdiff_t>(target) - count;
  if (surplus == -1) return at;
  // Points added after the target raise the count; before it, its place too, by one each.
  const bool after = surplus >= 0;
  const std::size_t more = after ? static_cast<std::size_t>(surplus)
                                 : static_cast<std::size_t>(-(surplus + 1));
  const std::size_t from = after ? target : target - 1;
  ClearedBound out = with_points_added(at.points, from, from + 1, more);
  // with_points_added marks only its own points; those added before it keep their mark.
  for (std::size_t i = 0, k = 0; i < out.points.size(); ++i) {
    if (out.added[i]) continue;
    out.added[i] = at.added[k++];
  }
  return out;
}

bool readable(std::span<const core::Point3> left, std::span<const core::Point3> right) {
  if (left.empty() || right.empty()) return false;
  const auto on_side = [](std::span<const core::Point3> bound, std::span<const core::Point3> other,
                          int side) {
    return reader_side(other, reader_middle(bound)) == side ||
           with_middle_on_side(bound, other, side).has_value();
  };
  return on_side(left, right, 1) && on_side(right, left, -1);
}

bool readable_along_road(std::span<const core::Point3> left, std::span<const core::Point3> right,
                         bool backward) {
  if (!backward) return readable(left, right);
  // Against the road: each side is the other's, turned round.
  const std::vector<core::Point3> travel_left(right.rbegin(), right.rend());
  const std::vector<core::Point3> travel_right(left.rbegin(), left.rend());
  return readable(travel_left, travel_right);
}

std::optional<ClearedBound> with_middle_clear(std::span<const core::Point3> bound,
                                              std::span<const core::Point3> other) {
  const std::size_t n = bound.size();
  if (n < 2 || plan_distance_to(reader_middle(bound), other) >= kClearWidth) return std::nullopt;
  // The longest stretch of points clear of the other bound, first of the longest: [a, b].
  std::size_t a = 0;
  std::size_t b = 0;
  bool found = false;
  for (std::size_t i = 0; i < n;) {
    if (!(plan_distance_to(bound[i], other) >= kClearWidth)) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < n && plan_distance_to(bound[j + 1], other) >= kClearWidth) ++j;
    if (!found || j - i > b - a) {
      a = i;
      b = j;
      found = true;
    }
    i = j + 1;
  }
  if (!found) return std::nullopt;
  // The segments points are added on: those of the stretch, or of a stretch of one point the
  // segments either side of it; from point f0 to point f1.
  const std::size_t f0 = a == b && a > 0 ? a - 1 : a;
  const std::size_t f1 = a == b && b + 1 < n ? b + 1 : b;
  if (f1 == f0) return std::nullopt;
  // As few points as bring the middle point (by count) into the middle half of the stretch
  // and clear of the other bound.
  const auto in_middle_half = [&](std::size_t count) {
    const double middle = static_cast<double>((n + count) / 2);
    const double span = static_cast<double>(f1 + count - f0);
    return middle >= static_cast<double>(f0) + span / 4 &&
           middle <= static_cast<double>(f1 + count) - span / 4;
  };
  for (std::size_t count = 1; count <= 4 * n + 16; ++count) {
    if (!in_middle_half(count)) continue;
    ClearedBound out = with_points_added(bound, f0, f1, count);
    if (plan_distance_to(reader_middle(out.points), other) >= kClearWidth) return out;
  }
  return std::nullopt;
}

}  // namespace korvane::lanelet2_export
