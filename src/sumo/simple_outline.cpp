#include "sumo/simple_outline.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "core/geometry/convex_hull.hpp"
#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"

namespace korvane::sumo {

namespace {

core::PlanPoint plan(const core::Point3& p) { return {p.x, p.y}; }

// How far p lies from the segment ab, in plan.
double to_segment(const core::Point3& p, const core::Point3& a, const core::Point3& b) {
  return core::segment_distance(plan(p), {plan(a), plan(b)});
}

// Whether the sides ab and cd, which share no end, cross or come within kOutlineTouch.
bool sides_meet(const core::Point3& a, const core::Point3& b, const core::Point3& c,
                const core::Point3& d) {
  if (core::segments_cross(plan(a), plan(b), plan(c), plan(d))) return true;
  return std::min({to_segment(a, c, d), to_segment(b, c, d), to_segment(c, a, b),
                   to_segment(d, a, b)}) <= kOutlineTouch;
}

// Whether the ring turns straight back at b, coming from a and going on to c: c lies on the
// side ab, or a on the side bc.
bool turns_back(const core::Point3& a, const core::Point3& b, const core::Point3& c) {
  return to_segment(c, a, b) <= kOutlineTouch || to_segment(a, b, c) <= kOutlineTouch;
}

}  // namespace

std::vector<core::Point3> without_repeats(std::vector<core::Point3> ring) {
  std::vector<core::Point3> kept;
  kept.reserve(ring.size());
  for (const core::Point3& p : ring) {
    if (kept.empty() || core::plan_distance(kept.back(), p) > kOutlineTouch) kept.push_back(p);
  }
  while (kept.size() > 1 && core::plan_distance(kept.back(), kept.front()) <= kOutlineTouch) {
    kept.pop_back();
  }
  return kept;
}

std::vector<core::Point3> cleaned_ring(std::vector<core::Point3> ring) {
  ring = without_repeats(std::move(ring));
  for (bool changed = true; changed && ring.size() >= 3;) {
    changed = false;
    for (std::size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
      const std::size_t next = (i + 1) % ring.size();
      const std::size_t after = (i + 2) % ring.size();
      if (core::plan_distance(ring[i], ring[next]) <= kOutlineTouch ||
          turns_back(ring[i], ring[next], ring[after])) {
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(next));
        changed = true;
      }
    }
  }
  return ring;
}

bool simple_ring(std::span<const core::Point3> ring) {
  const std::size_t n = ring.size();
  if (n < 3) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(core::plan_distance(ring[i], ring[(i + 1) % n]) > kOutlineTouch)) return false;
  }
  if (!(std::fabs(core::ring_signed_area(ring)) >= 1e-6)) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const core::Point3& a = ring[i];
    const core::Point3& b = ring[(i + 1) % n];
    // The next side, from b, must not come back along this one.
    if (turns_back(a, b, ring[(i + 2) % n])) return false;
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j + 1 == n) continue;  // the side before the first: a neighbour
      if (sides_meet(a, b, ring[j], ring[(j + 1) % n])) return false;
    }
  }
  return true;
}

std::vector<core::Point3> plan_hull(std::span<const core::Point3> points) {
  std::vector<core::PlanPoint> plans;
  plans.reserve(points.size());
  for (const core::Point3& p : points) plans.push_back(plan(p));
  std::vector<core::Point3> hull;
  for (const core::PlanPoint& corner : core::convex_hull(std::move(plans))) {
    // The hull's corners are the points given: each keeps its height.
    const auto at = std::find_if(points.begin(), points.end(), [&](const core::Point3& p) {
      return p.x == corner.x && p.y == corner.y;
    });
    hull.push_back(core::Point3{corner.x, corner.y, at != points.end() ? at->z : 0.0});
  }
  return cleaned_ring(std::move(hull));
}

std::vector<core::Point3> simple_outline(std::vector<core::Point3> ring) {
  if (ring.empty() || simple_ring(ring)) return ring;
  if (std::vector<core::Point3> clean = cleaned_ring(ring); simple_ring(clean)) return clean;
  std::vector<core::Point3> hull = plan_hull(ring);
  if (!simple_ring(hull)) return {};
  return hull;
}

}  // namespace korvane::sumo
