// The sampling of the point-cloud map in bands: runs of voxel columns along x, each sampled
// on its own, so that no voxel set of the whole map is held and bands can be sampled on
// several threads. A voxel lies in one band, and a band samples every triangle that can reach
// it in the order the whole map would, so each band keeps the same first sample per voxel the
// whole map keeps; its points sorted by x, y, z and the bands taken in order give the whole
// map's sorted points, since a later band's points all lie further along x.
//
//   const VoxelBands bands = plan_voxel_bands(meshes, spacing);
//   for (std::size_t b = 0; b < bands.bands.size(); ++b) {
//     std::vector<core::Point3> points = band_voxel_points(bands, meshes, b, cancellation);
//   }
//
// A vertex that is not finite makes one band of the whole map (its samples have no place
// along x to put them in a band by): the whole map's voxel set, as before bands. The plan
// names the first such vertex, for a writer that refuses it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_check.hpp"
#include "support/cancellation.hpp"

namespace korvane::carla {

// floor(q) as a 64-bit integer, saturating at the limits; NaN gives 0.
inline std::int64_t saturating_floor(double q) {
  if (q >= -9223372036854775808.0 && q < 9223372036854775808.0) {
    // Truncated, then one less for a negative number that is not whole (from 2^52 on every
    // double is whole and converts exactly).
    const auto truncated = static_cast<std::int64_t>(q);
    return static_cast<double>(truncated) > q ? truncated - 1 : truncated;
  }
  if (std::isnan(q)) return 0;
  return q > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

// The steps along each edge of a triangle: ceil(longest edge / spacing), at least 1, as a real
// (the caller checks it before making it an integer). A triangle's samples are its points
// a + u/n (b - a) + v/n (c - a) for whole u, v >= 0 with u + v <= n, in order of u, then v.
double triangle_steps(const core::Point3& a, const core::Point3& b, const core::Point3& c,
                      double spacing);

// The bounds of every vertex of the meshes (finite ones: a plan that is not `whole`).
struct MeshBounds {
  double min_x = 0;
  double max_x = 0;
  double min_y = 0;
  double max_y = 0;
  bool empty = true;
};

struct VoxelBand {
  std::int64_t index = 0;  // the voxel columns x >> shift == index
  std::size_t begin = 0;   // its triangles: VoxelBands::triangles[begin, end)
  std::size_t end = 0;
};

struct VoxelBands {
  double spacing = 0;
  int shift = 0;       // a band is 2^shift voxel columns
  bool whole = false;  // one band holding every triangle, nothing left out of it
  std::vector<VoxelBand> bands;          // in increasing x
  std::vector<std::uint32_t> triangles;  // per band, triangles in sampling order (every
                                         // mesh's in turn, numbered on through the meshes)
  std::vector<std::uint64_t> first_triangle;  // per mesh, the number of its first triangle
  MeshBounds bounds;
  // When `whole` for it: the first vertex of a triangle, in sampling order, that is not finite.
  std::optional<core::MeshError> not_finite;
};

// Metres of x a band covers, about: wide enough that most triangles lie in one or two, narrow
// enough that a band's voxels stay few.
inline constexpr double kBandMetres = 8.0;

// The bands the meshes' triangles reach, each with the triangles that can reach it. The
// meshes' invariants are checked first (a broken one is an internal fault); call
// voxel_sample_refusal before.
VoxelBands plan_voxel_bands(std::span<const core::Mesh> meshes, double spacing);

// The first sample of each voxel of band `band`, sorted by x, y, z. Only reads the plan and the
// meshes, so bands may be sampled on several threads. Once the cancellation (asked only when
// given) says stop, the points come back unfinished.
std::vector<core::Point3> band_voxel_points(const VoxelBands& plan,
                                            std::span<const core::Mesh> meshes,
                                            std::size_t band,
                                            support::Cancellation* cancellation = nullptr);

}  // namespace korvane::carla
