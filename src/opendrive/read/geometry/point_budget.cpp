#include "opendrive/read/geometry/point_budget.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"

namespace korvane::opendrive {

namespace {

constexpr auto kLimit = static_cast<double>(core::kMaxCurvePoints);

// The points a piece samples into beyond its first, as the map samples it at `step`.
double points_beyond_first(const core::Curve& piece, double step) {
  if (core::shape_if<core::Line3>(piece) != nullptr) return 1;
  if (const auto* arc = core::shape_if<core::Arc3>(piece)) {
    return std::fmax(std::ceil(arc->horizontal_length / step), 1);
  }
  if (const auto* spiral = core::shape_if<core::Clothoid3>(piece)) {
    return std::fmax(std::ceil(spiral->horizontal_length / step), 1);
  }
  if (const auto* bezier = core::shape_if<core::Bezier3>(piece)) return bezier->segments();
  if (const auto* polyline = core::shape_if<core::Polyline3>(piece)) {
    return polyline->points.empty() ? 0 : static_cast<double>(polyline->points.size() - 1);
  }
  double sum = 0;
  for (const core::Curve& part : core::shape_if<core::CompositeCurve>(piece)->pieces) {
    sum += points_beyond_first(part, step);
  }
  return sum;
}

}  // namespace

support::Result<void, core::GeometryError> PointBudget::check(double more) const {
  // The road's first point, those taken, and the more asked: sampling holds one point more
  // than that at its last piece.
  const double extra = std::isnan(more) ? INFINITY : std::fmax(more, 0);
  const double total = 1 + static_cast<double>(used_) + extra;
  if (!(total < kLimit)) {
    return support::fail(core::GeometryError::too_many_points(core::to_count(std::ceil(total))));
  }
  return {};
}

support::Result<void, core::GeometryError> PointBudget::take(const core::Curve& piece,
                                                             double step) {
  const double points = points_beyond_first(piece, step);
  if (auto within = check(points); !within) return within;
  used_ += core::to_count(points);
  return {};
}

std::uint64_t PointBudget::left() const {
  return core::kMaxCurvePoints - std::min<std::uint64_t>(used_ + 1, core::kMaxCurvePoints);
}

}  // namespace korvane::opendrive
