#include "lanelet2_export/bound_middles.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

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
