// Geometry read back from meshes for the CARLA mesh tests: a triangle's normal and centroid,
// the surface height under a plan point, the section row a strip's vertex pair stands on; and
// a walk over every lane section of a map with its rows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "carla/road_frames.hpp"
#include "carla/section_lanes.hpp"
#include "carla/section_rows.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"

namespace korvane::carla::test {

inline core::Point3 unit_normal(const core::Mesh& mesh, const core::Triangle& t) {
  const core::Point3& a = mesh.positions[t[0]];
  const core::Point3 n = core::cross(mesh.positions[t[1]] - a, mesh.positions[t[2]] - a);
  return n / core::norm(n);
}

inline core::Point3 centroid(const core::Mesh& mesh, const core::Triangle& t) {
  return (mesh.positions[t[0]] + mesh.positions[t[1]] + mesh.positions[t[2]]) / 3.0;
}

// The height at (x, y) of the triangle of `meshes` lying over it whose height there is nearest
// to `near_z`; none when no triangle lies over it.
inline std::optional<double> height_under(std::span<const core::Mesh* const> meshes, double x,
                                          double y, double near_z) {
  std::optional<double> best;
  for (const core::Mesh* mesh : meshes) {
    for (const core::Triangle& t : mesh->triangles) {
      const core::Point3& a = mesh->positions[t[0]];
      const core::Point3& b = mesh->positions[t[1]];
      const core::Point3& c = mesh->positions[t[2]];
      const double det = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
      if (std::fabs(det) < 1e-15) continue;
      const double u = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / det;
      const double v = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / det;
      if (u < -1e-12 || v < -1e-12 || u + v > 1 + 1e-12) continue;
      const double z = a.z + u * (b.z - a.z) + v * (c.z - a.z);
      if (!best || std::fabs(z - near_z) < std::fabs(*best - near_z)) best = z;
    }
  }
  return best;
}

// The row whose frame's normal plane holds the midpoint of a and b (within 1e-6 m), and whose
// origin lies within 50 m of it.
inline std::optional<std::size_t> row_of_pair(std::span<const SectionRow> rows,
                                              const core::Point3& a, const core::Point3& b) {
  const core::Point3 mid = (a + b) * 0.5;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const core::Frame& f = rows[r].frame->frame;
    if (std::fabs(core::dot(mid - f.origin, f.tangent)) < 1e-6 &&
        core::distance(mid, f.origin) < 50) {
      return r;
    }
  }
  return std::nullopt;
}

// Calls visit(road, section, rows) for every lane section of the map with two rows or more,
// the frames made with the default options' densify step; a road without frames fails.
template <class Visit>
void for_each_section(const core::Map& map, Visit visit) {
  const core::SurfaceOptions options;
  for (const core::Road& road : map.roads) {
    const auto frames = road_frames(map, road, densify_step(map, options));
    ASSERT_TRUE(frames) << road.id.str();
    for (std::size_t k = 0; k < road.sections.size(); ++k) {
      const auto section = section_lanes(map, road.id, k, options);
      if (!section) continue;
      const std::vector<SectionRow> rows = section_rows(*frames, *section);
      if (rows.size() < 2) continue;
      visit(road, *section, std::span<const SectionRow>(rows));
    }
  }
}

}  // namespace korvane::carla::test
