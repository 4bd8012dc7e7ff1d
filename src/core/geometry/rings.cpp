/*
 * Answers plane questions about closed outlines: cleaning and orienting them, area and centroid,
 * even-odd containment and overlap. Edges wrap from the last point to the first through a modulo,
 * so no closing repeat is needed. Containment, area and overlap look at x and y alone. The batch
 * test uses the same crossing formula as the single-point one, which keeps their answers equal
 * even for points on an edge.
 */
#include "core/geometry/rings.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane::core {

namespace {

constexpr double kMinArea = 1e-9;

PlanPoint plan(const PlanPoint& p) { return p; }
PlanPoint plan(const Point3& p) { return {p.x, p.y}; }

// An edge counts when one end is above v.y and the other is not, so a vertex between two rising
// edges toggles once and a level edge never reaches the division. In the unit square the point
// (0.5, 0.5) has the edge at x = 1 to its right and the one at x = 0 to its left: one toggle, so
// inside.
template <class P>
bool inside(PlanPoint v, std::span<const P> ring) {
  bool in = false;
  const std::size_t n = ring.size();
  for (std::size_t k = 0; k < n; ++k) {
    const PlanPoint p = plan(ring[k]);
    const PlanPoint q = plan(ring[(k + 1) % n]);
    if ((p.y > v.y) != (q.y > v.y)) {
      if (p.x + (v.y - p.y) * (q.x - p.x) / (q.y - p.y) > v.x) in = !in;
    }
  }
  return in;
}

// The vertex tests find a ring lying wholly inside the other, where no edges cross; the edge pairs
// find outlines that cross without holding each other's vertices, like the bars of a plus sign. An
// empty ring meets nothing.
template <class P>
bool intersect(std::span<const P> a, std::span<const P> b) {
  for (const P& v : a) {
    if (inside(plan(v), b)) return true;
  }
  for (const P& v : b) {
    if (inside(plan(v), a)) return true;
  }
  const std::size_t na = a.size();
  const std::size_t nb = b.size();
  for (std::size_t i = 0; i < na; ++i) {
    const PlanPoint p1 = plan(a[i]);
    const PlanPoint p2 = plan(a[(i + 1) % na]);
    for (std::size_t j = 0; j < nb; ++j) {
      if (segments_cross(p1, p2, plan(b[j]), plan(b[(j + 1) % nb]))) return true;
    }
  }
  return false;
}

double cross(PlanPoint u, PlanPoint w) { return u.x * w.y - u.y * w.x; }
PlanPoint minus(PlanPoint a, PlanPoint b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

support::Result<std::vector<Point3>, GeometryError> polygon_from_ring(
    std::span<const Point3> points) {
  for (const Point3& p : points) {
    if (!is_finite(p)) return support::fail(GeometryError::non_finite_coordinate());
  }
  // Repeats go before the count, so two points closed by a repeat of the first fail as 2 points
  // instead of passing as 3.
  std::vector<Point3> ring = dedup_ring_points(points);
  if (ring.size() < 3) return support::fail(GeometryError::too_few_points(ring.size()));
  const double area = ring_signed_area(ring);
  if (std::fabs(area) < kMinArea) return support::fail(GeometryError::zero_area());
  if (area < 0) std::reverse(ring.begin(), ring.end());
  return ring;
}

std::vector<Point3> dedup_ring_points(std::span<const Point3> points) {
  std::vector<Point3> kept;
  kept.reserve(points.size());
  for (const Point3& p : points) {
    // Measured against the last point kept, not the direct predecessor, so a run of tiny steps is
    // not swallowed whole: with points 0.6e-9 m apart the second goes and the third, 1.2e-9 m on,
    // stays.
    if (!kept.empty() && distance(kept.back(), p) <= kPointEpsilon) continue;
    kept.push_back(p);
  }
  while (kept.size() >= 2 && distance(kept.back(), kept.front()) <= kPointEpsilon) {
    kept.pop_back();
  }
  return kept;
}

double ring_signed_area(std::span<const Point3> ring) {
  double sum = 0;
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point3& a = ring[i];
    const Point3& b = ring[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return 0.5 * sum;
}

Point3 ring_centroid(std::span<const Point3> ring) {
  const std::size_t n = ring.size();
  if (n == 0) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan};
  }
  Point3 mean;
  for (const Point3& p : ring) mean = mean + p;
  mean = mean / static_cast<double>(n);

  const double area = ring_signed_area(ring);
  // Without area the shoelace sums divide by (nearly) zero; the mean of the points is the
  // only sensible centre left.
  if (!(std::fabs(area) >= kMinArea)) return mean;
  // Each edge weighs the sum of its ends by its cross product, and the signed area in the divisor
  // cancels the sign of a clockwise ring. The unit square from the origin has weights 0, 1, 1, 0,
  // so cx = 2 + 1 = 3 and 3 / 6 gives 0.5.
  double cx = 0;
  double cy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point3& a = ring[i];
    const Point3& b = ring[(i + 1) % n];
    const double w = a.x * b.y - b.x * a.y;
    cx += (a.x + b.x) * w;
    cy += (a.y + b.y) * w;
  }
  return {cx / (6 * area), cy / (6 * area), mean.z};
}

bool point_in_ring(PlanPoint point, std::span<const PlanPoint> ring) { return inside(point, ring); }
bool point_in_ring(PlanPoint point, std::span<const Point3> ring) { return inside(point, ring); }

std::vector<bool> points_in_ring(std::span<const PlanPoint> points,
                                 std::span<const PlanPoint> ring) {
  std::vector<bool> in(points.size(), false);
  const auto finite = [](const PlanPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  // A NaN height would break the ordering the sorts need, so such a ring is tested point by point.
  if (!std::all_of(ring.begin(), ring.end(), finite)) {
    for (std::size_t k = 0; k < points.size(); ++k) in[k] = inside(points[k], ring);
    return in;
  }
  // Edge k toggles a point v when (p.y > v.y) != (q.y > v.y), that is when
  // min(p.y, q.y) <= v.y < max(p.y, q.y), and its crossing lies right of v: with the points
  // taken by ascending y, an edge joins the active set once its lower end is reached and
  // leaves it once its upper end is; the parity is the same in whatever order edges toggle.
  const std::size_t n = ring.size();
  std::vector<std::size_t> edges(n);
  for (std::size_t k = 0; k < n; ++k) edges[k] = k;
  const auto low = [&](std::size_t k) { return std::min(ring[k].y, ring[(k + 1) % n].y); };
  const auto high = [&](std::size_t k) { return std::max(ring[k].y, ring[(k + 1) % n].y); };
  std::sort(edges.begin(), edges.end(),
            [&](std::size_t a, std::size_t b) { return low(a) < low(b); });
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (finite(points[k])) {
      order.push_back(k);
    } else {
      in[k] = inside(points[k], ring);
    }
  }
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return points[a].y < points[b].y; });
  std::vector<std::size_t> active;
  std::size_t next = 0;
  for (const std::size_t k : order) {
    const PlanPoint v = points[k];
    while (next < n && low(edges[next]) <= v.y) active.push_back(edges[next++]);
    bool odd = false;
    for (std::size_t a = 0; a < active.size();) {
      const std::size_t e = active[a];
      // The points come by ascending y, so an edge left behind is finished for good. The last
      // active edge takes its slot, and a stays put to test that one next. A level edge also goes
      // here, before the division by its zero height difference.
      if (high(e) <= v.y) {
        active[a] = active.back();
        active.pop_back();
        continue;
      }
      const PlanPoint p = ring[e];
      const PlanPoint q = ring[(e + 1) % n];
      if (p.x + (v.y - p.y) * (q.x - p.x) / (q.y - p.y) > v.x) odd = !odd;
      ++a;
    }
    in[k] = odd;
  }
  return in;
}

bool segments_cross(PlanPoint p1, PlanPoint p2, PlanPoint q1, PlanPoint q2) {
  const PlanPoint dp = minus(p2, p1);
  const PlanPoint dq = minus(q2, q1);
  // d1 and d2 tell on which side of the line through p the ends of q lie, e1 and e2 the reverse;
  // both pairs must differ in sign. For (0,0)-(2,2) and (0,2)-(2,0) they are 4, -4 and -4, 4: a
  // crossing.
  const double d1 = cross(dp, minus(q1, p1));
  const double d2 = cross(dp, minus(q2, p1));
  const double e1 = cross(dq, minus(p1, q1));
  const double e2 = cross(dq, minus(p2, q1));
  return d1 * d2 < 0 && e1 * e2 < 0;
}

bool polylines_cross(std::span<const PlanPoint> a, std::span<const PlanPoint> b) {
  for (std::size_t i = 1; i < a.size(); ++i) {
    for (std::size_t j = 1; j < b.size(); ++j) {
      if (segments_cross(a[i - 1], a[i], b[j - 1], b[j])) return true;
    }
  }
  return false;
}

bool rings_intersect(std::span<const PlanPoint> a, std::span<const PlanPoint> b) {
  return intersect(a, b);
}
bool rings_intersect(std::span<const Point3> a, std::span<const Point3> b) {
  return intersect(a, b);
}

}  // namespace korvane::core
