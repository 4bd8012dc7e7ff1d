#include "core/structure/centre_projection.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/point.hpp"

namespace korvane::core {

namespace {

// Chains with fewer stretches are scanned: an index would cost more than it saves.
constexpr std::size_t kIndexedStretches = 64;

struct Reach {
  double distance = 0;
  double station = 0;
  double z = 0;
};

Reach reach(const StationPoint& p, const StationPoint& q, double x, double y) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (std::sqrt(length2) >= kPointEpsilon) {
    t = std::clamp(((x - p.x) * dx + (y - p.y) * dy) / length2, 0.0, 1.0);
  }
  return {std::hypot(p.x + t * dx - x, p.y + t * dy - y), p.station + t * (q.station - p.station),
          p.z + t * (q.z - p.z)};
}

// The nearest of the stretches listed (all when `stretches` is null), ascending, the first
// of equals winning; distance +inf when none is listed.
Reach nearest(std::span<const StationPoint> centre, const std::vector<std::size_t>* stretches,
              double x, double y) {
  Reach best{std::numeric_limits<double>::infinity(), centre.front().station, centre.front().z};
  bool any = false;
  const auto consider = [&](std::size_t i) {
    const Reach r = reach(centre[i], centre[i + 1], x, y);
    if (!any || r.distance < best.distance) {
      any = true;
      best = r;
    }
  };
  if (stretches) {
    for (const std::size_t i : *stretches) consider(i);
  } else {
    for (std::size_t i = 0; i + 1 < centre.size(); ++i) consider(i);
  }
  return best;
}

}  // namespace

support::Result<std::pair<double, double>, GeometryError> project_on_centre(
    const std::vector<StationPoint>& centre, double x, double y) {
  if (centre.empty()) return support::fail(GeometryError::too_few_points(0));
  const Reach r = nearest(centre, nullptr, x, y);
  return std::pair{r.station, r.z};
}

CentreProjector::CentreProjector(std::span<const StationPoint> centre) : centre_(centre) {
  if (centre.size() <= kIndexedStretches + 1) return;
  for (const StationPoint& p : centre) {
    if (!is_usable(p.x) || !is_usable(p.y)) return;
    scale_ = std::max({scale_, std::fabs(p.x), std::fabs(p.y)});
  }
  index_.emplace(centre, centre.size() - 1);
}

support::Result<std::pair<double, double>, GeometryError> CentreProjector::project(
    double x, double y) const {
  if (centre_.empty()) return support::fail(GeometryError::too_few_points(0));
  if (!index_ || !is_usable(x) || !is_usable(y)) {
    const Reach r = nearest(centre_, nullptr, x, y);
    return std::pair{r.station, r.z};
  }
  // Every stretch within r of (x, y) has a box meeting the square of half side r round it;
  // once the nearest candidate lies well inside r (by more than rounding can move a
  // distance), no stretch left out can be nearer or as near.
  const double slack = 1e-9 * (1 + scale_ + std::max(std::fabs(x), std::fabs(y)));
  std::vector<std::size_t> candidates;
  for (double r = index_->cell();; r *= 2) {
    SegmentBox square;
    square.add(x - r, y - r);
    square.add(x + r, y + r);
    index_->candidates(square, candidates);
    if (candidates.empty()) continue;
    const Reach best = nearest(centre_, &candidates, x, y);
    if (best.distance + slack < r) return std::pair{best.station, best.z};
  }
}

}  // namespace korvane::core
