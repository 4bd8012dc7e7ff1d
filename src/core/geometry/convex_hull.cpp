#include "core/geometry/convex_hull.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::core {

namespace {

// By x where the two x values are ordered and differ, otherwise by y.
bool before(const PlanPoint& a, const PlanPoint& b) {
  if (a.x < b.x) return true;
  if (b.x < a.x) return false;
  return a.y < b.y;
}

// (a − o) × (b − o).
double turn(const PlanPoint& o, const PlanPoint& a, const PlanPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

std::vector<PlanPoint> convex_hull(std::vector<PlanPoint> points) {
  if (points.size() <= 2) return points;
  std::stable_sort(points.begin(), points.end(), before);
  std::vector<PlanPoint> sorted;
  sorted.reserve(points.size());
  for (const PlanPoint& p : points) {
    if (!sorted.empty() && std::fabs(p.x - sorted.back().x) < 1e-12 &&
        std::fabs(p.y - sorted.back().y) < 1e-12) {
      continue;
    }
    sorted.push_back(p);
  }
  if (sorted.size() <= 2) return sorted;

  std::vector<PlanPoint> hull;
  hull.reserve(sorted.size() + 1);
  for (const PlanPoint& p : sorted) {
    while (hull.size() >= 2 && turn(hull[hull.size() - 2], hull.back(), p) <= 0) hull.pop_back();
    hull.push_back(p);
  }
  // The upper chain starts from the lower chain's last point and never eats into it.
  const std::size_t lower = hull.size() + 1;
  for (std::size_t k = sorted.size() - 1; k-- > 0;) {
    const PlanPoint& p = sorted[k];
    while (hull.size() >= lower && turn(hull[hull.size() - 2], hull.back(), p) <= 0) {
      hull.pop_back();
    }
    hull.push_back(p);
  }
  hull.pop_back();  // the first point again
  return hull;
}

}  // namespace korvane::core
