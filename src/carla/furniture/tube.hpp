// The open tubes poles, arms, hangers and sign posts are made of: the side of a cylinder with
// n faces, no caps.
//
//   add_tube(post, {0, 0, 0}, {0, 0, 6.59}, 12, 0.14);   // a 12-sided pole 6.59 m high
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/mesh/mesh.hpp"

namespace korvane::carla {

// n + 1 points round `centre` in the plane of the unit vectors u and v, the first repeated at
// the end: centre + radius (cos a_i u + sin a_i v), a_i = 2 pi (i mod n) / n. n must be above 0.
std::vector<core::Point3> tube_ring(const core::Point3& centre, const core::Point3& u,
                                    const core::Point3& v, double radius, std::uint32_t n);

// The side of the cylinder from a to b under slot 0, facing outwards. Nothing when a and b
// are closer than 1e-12 or not finite.
void add_tube(core::Mesh& mesh, const core::Point3& a, const core::Point3& b, std::uint32_t n,
              double radius);

}  // namespace korvane::carla
