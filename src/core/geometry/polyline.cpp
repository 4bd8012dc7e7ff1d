/*
 * Gives the unit direction at one vertex of a polyline: the outgoing segment's at the first, the
 * incoming one's at the last, the normalised sum of both in between. A zero-length segment beside
 * the vertex is an error.
 */
#include "core/geometry/curve.hpp"
#include "support/fault.hpp"

namespace korvane::core {

using support::Result;

Result<Point3, GeometryError> Polyline3::vertex_tangent(std::span<const Point3> points,
                                                        std::size_t i) {
  const std::size_t n = points.size();
  KORVANE_ASSERT(i < n, "a vertex tangent is asked of a vertex of the polyline");
  if (i == 0) {
    if (n == 1) return support::fail(GeometryError::too_few_points(1));
    const auto d = unit(points[1] - points[0]);
    if (!d) return support::fail(GeometryError::zero_length_vector());
    return *d;
  }
  const auto d_in = unit(points[i] - points[i - 1]);
  if (!d_in) return support::fail(GeometryError::zero_length_vector());
  if (i == n - 1) return *d_in;
  const auto d_out = unit(points[i + 1] - points[i]);
  if (!d_out) return support::fail(GeometryError::zero_length_vector());
  // Summing unit vectors weighs both segments alike, whatever their lengths. A path that doubles
  // back sums to zero and takes the outgoing direction.
  if (const auto m = unit(*d_in + *d_out)) return *m;
  return *d_out;
}

}  // namespace korvane::core
