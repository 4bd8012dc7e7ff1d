/*
 * Builds the side of a cylinder between two points: add_tube finds two unit vectors square to the
 * axis, tube_ring lays a ring in them at each end, and a strip joins the rings.
 */
#include "carla/furniture/tube.hpp"

#include <cmath>
#include <numbers>

#include "support/fault.hpp"

namespace korvane::carla {

std::vector<core::Point3> tube_ring(const core::Point3& centre, const core::Point3& u,
                                    const core::Point3& v, double radius, std::uint32_t n) {
  KORVANE_ASSERT(n > 0, "a tube has at least one side");
  std::vector<core::Point3> out;
  out.reserve(n + 1);
  for (std::uint32_t i = 0; i <= n; ++i) {
    // The modulo makes the closing point exactly equal to the first; an angle of 2 pi would differ
    // by rounding.
    const double a = 2 * std::numbers::pi * static_cast<double>(i % n) / static_cast<double>(n);
    out.push_back(centre + radius * std::cos(a) * u + radius * std::sin(a) * v);
  }
  return out;
}

void add_tube(core::Mesh& mesh, const core::Point3& a, const core::Point3& b, std::uint32_t n,
              double radius) {
  core::Point3 d = b - a;
  const double length = core::norm(d);
  if (!std::isfinite(length) || length < 1e-12) return;
  d = d / length;
  // The helper axis must not be nearly parallel to d, or the cross product would vanish; an
  // upright pole therefore uses x.
  const core::Point3 k = std::fabs(d.z) < 0.9 ? core::Point3{0, 0, 1} : core::Point3{1, 0, 0};
  core::Point3 u = core::cross(d, k);
  const double u_length = core::norm(u);
  if (!std::isfinite(u_length) || u_length < 1e-12) return;
  u = u / u_length;
  const core::Point3 v = core::cross(d, u);
  mesh.add_strip(tube_ring(b, u, v, radius, n), tube_ring(a, u, v, radius, n), 0);
}

}  // namespace korvane::carla
