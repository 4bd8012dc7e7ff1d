#include "buildings/shape_points.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "buildings/map_frame.hpp"

namespace korvane::buildings {

namespace {

double unit_clamp(double t) { return std::clamp(t, 0.0, 1.0); }

std::vector<core::Point3> points_of(const TerminalShape& shape) {
  const Scope& scope = shape.scope;
  const Geometry& g = shape.geometry;
  switch (g.kind) {
    case Geometry::Kind::Polygon: {
      std::vector<core::Point3> out;
      out.reserve(2 * g.polygon.size());
      for (const auto& [p, q] : g.polygon) {
        out.push_back(scope_point_on_map(scope, Vec3{p, 0, q}));
        out.push_back(scope_point_on_map(scope, Vec3{p, scope.size.y, q}));
      }
      return out;
    }
    case Geometry::Kind::Triangle:
      return outline_to_map({{0, 0}, {1, 0}, {unit_clamp(g.t), 1}}, scope);
    case Geometry::Kind::Trapezoid: {
      const double a = unit_clamp(g.a);
      const double b = unit_clamp(g.b);
      return outline_to_map({{0, 0}, {1, 0}, {std::min(a + b, 1.0), 1}, {a, 1}}, scope);
    }
    case Geometry::Kind::Box:
      break;
  }
  std::vector<core::Point3> out;
  out.reserve(8);
  const Vec3& size = scope.size;
  for (const double x : {0.0, size.x}) {
    for (const double y : {0.0, size.y}) {
      for (const double z : {0.0, size.z}) out.push_back(scope_point_on_map(scope, Vec3{x, y, z}));
    }
  }
  return out;
}

}  // namespace

ShapePoints shape_points(const TerminalShape& shape) {
  ShapePoints out;
  out.points = points_of(shape);
  out.low = std::numeric_limits<double>::infinity();
  out.high = -std::numeric_limits<double>::infinity();
  double sum_x = 0;
  double sum_y = 0;
  for (const core::Point3& p : out.points) {
    sum_x += p.x;
    sum_y += p.y;
    out.low = std::fmin(out.low, p.z);
    out.high = std::fmax(out.high, p.z);
  }
  const auto n = static_cast<double>(out.points.size());
  out.centroid = core::PlanPoint{sum_x / n, sum_y / n};
  return out;
}

bool is_solid(const Scope& scope) {
  return scope.size.x > 1e-6 && scope.size.y > 1e-6 && scope.size.z > 1e-6;
}

}  // namespace korvane::buildings
