#include "core/geometry/alignment.hpp"

#include <cmath>
#include <initializer_list>

namespace korvane::core {

using support::Result;

namespace {

// Least horizontal extent of an alignment piece.
constexpr double kLeastExtent = 1e-9;

bool finite(std::initializer_list<double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// A piece of this length and rise from the alignment's end can be evaluated without
// overflow: both within kLargestCoordinate, as is where it starts, and the heading it turns
// to finite.
bool evaluable(const Alignment& alignment, double length, double rise, double end_heading) {
  return is_usable(length) && is_usable(rise) && is_usable(alignment.position) &&
         std::isfinite(end_heading);
}

// Appends a curved piece and moves the end to it.
void append_curved(Alignment& alignment, Curve piece, double curvature) {
  const Point3 end = Curve::end(piece);
  auto tangent = Curve::end_tangent(piece);
  // Arcs and clothoids always have an end tangent.
  const Point3 direction = tangent.value();
  alignment.pieces.push_back(std::move(piece));
  alignment.position = end;
  alignment.heading = std::atan2(direction.y, direction.x);
  alignment.curvature = curvature;
}

}  // namespace

Alignment Alignment::at(const Point3& start, double heading) {
  return Alignment{{}, start, heading, 0};
}

Result<void, GeometryError> Alignment::line(Alignment& alignment, double length, double rise) {
  const Point3& from = alignment.position;
  const double end_z = from.z + rise;
  if (!finite({length, rise, alignment.heading, end_z})) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  const Point3 end{from.x + length * std::cos(alignment.heading),
                   from.y + length * std::sin(alignment.heading), end_z};
  if (!evaluable(alignment, length, rise, alignment.heading) || !is_usable(end)) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  if (plan_distance(from, end) < kLeastExtent) {
    return support::fail(GeometryError::no_horizontal_extent());
  }
  alignment.pieces.push_back(Curve{Line3{from, end}});
  alignment.position = end;
  alignment.curvature = 0;
  return {};
}

Result<void, GeometryError> Alignment::arc(Alignment& alignment, double length, double curvature,
                                           double rise) {
  if (!std::isfinite(length) || length <= kLeastExtent) {
    return support::fail(GeometryError::no_horizontal_extent());
  }
  const double end_z = alignment.position.z + rise;
  if (!finite({alignment.heading, curvature, end_z}) ||
      !evaluable(alignment, length, rise, alignment.heading + curvature * length)) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  append_curved(alignment,
                Curve{Arc3{alignment.position, alignment.heading, curvature, length, end_z}},
                curvature);
  return {};
}

Result<void, GeometryError> Alignment::spiral(Alignment& alignment, double length,
                                              double curvature_end, double rise) {
  if (!std::isfinite(length) || length <= kLeastExtent) {
    return support::fail(GeometryError::no_horizontal_extent());
  }
  const double end_z = alignment.position.z + rise;
  const Clothoid3 clothoid{alignment.position, alignment.heading, alignment.curvature,
                           curvature_end, length, end_z};
  if (!finite({end_z, curvature_end, alignment.heading, alignment.curvature}) ||
      !evaluable(alignment, length, rise, Clothoid3::heading_at(clothoid, length))) {
    return support::fail(GeometryError::non_finite_coordinate());
  }
  append_curved(alignment, Curve{clothoid}, curvature_end);
  return {};
}

}  // namespace korvane::core
