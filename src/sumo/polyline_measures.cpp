#include "sumo/polyline_measures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane::sumo {

double length_3d(const core::Polyline3& polyline) {
  double length = 0;
  for (std::size_t i = 1; i < polyline.points.size(); ++i) {
    length += core::distance(polyline.points[i - 1], polyline.points[i]);
  }
  return length;
}

double plan_length(const core::Polyline3& polyline) {
  double length = 0;
  for (std::size_t i = 1; i < polyline.points.size(); ++i) {
    length += core::plan_distance(polyline.points[i - 1], polyline.points[i]);
  }
  return length;
}

double plan_station(const core::Polyline3& polyline, const core::Point3& p) {
  const auto& points = polyline.points;
  double best = std::numeric_limits<double>::infinity();
  double station = 0;
  double along = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const core::Point3& a = points[i - 1];
    const core::Point3& b = points[i];
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length_squared = dx * dx + dy * dy;
    const double t =
        length_squared > 0
            ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared, 0.0, 1.0)
            : 0.0;
    const double distance = std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    const double length = std::sqrt(length_squared);
    if (distance < best) {
      best = distance;
      station = along + t * length;
    }
    along += length;
  }
  return station;
}

}  // namespace korvane::sumo
