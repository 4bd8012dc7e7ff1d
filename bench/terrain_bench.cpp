// The terrain mesh of a grid town: roads every 100 m both ways across a square of the given
// side, 8 m wide, one outline per 100 m block (as a road's sections give them), the outlines
// of crossing roads overlapping at every junction, on the ground grid their edges
// give (margin 158 m, cell 10 m). One line per side: ground points, triangles, seconds and the
// process's peak memory (run one side per process for its own peak).
//
//   korvane_terrain_bench [SIDE_M ...]     default: 2000 5000
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "peak_memory.hpp"
#include "carla/terrain/terrain_input.hpp"
#include "carla/terrain/terrain_mesh.hpp"
#include "core/terrain/height_grid.hpp"
#include "support/format.hpp"

namespace {

using korvane::core::Point3;
using korvane::core::SurfaceOutline;

// A block of road along x (or y) at `at`, from `from` to `from` + 100, edges 4 m out, a point
// every 5 m, gently rising.
void add_block(std::vector<SurfaceOutline>& outlines, double at, double from, bool along_x) {
  korvane::core::SurfaceSide left, right;
  for (int k = 0; k <= 20; ++k) {
    const double s = from + 5.0 * k;
    const double z = 0.01 * s + 0.005 * at;
    if (along_x) {
      left.points.push_back({s, at + 4, z});
      right.points.push_back({s, at - 4, z});
    } else {
      left.points.push_back({at - 4, s, z});
      right.points.push_back({at + 4, s, z});
    }
  }
  korvane::core::surface_outline_from_edges(outlines, std::move(left), std::move(right));
}

using korvane::bench::peak_mb;

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> sides;
  for (int i = 1; i < argc; ++i) sides.push_back(std::atof(argv[i]));
  if (sides.empty()) sides = {2000, 5000};
  for (const double side : sides) {
    std::vector<SurfaceOutline> outlines;
    for (double at = 0; at <= side; at += 100) {
      for (double from = 0; from < side; from += 100) {
        add_block(outlines, at, from, true);
        add_block(outlines, at, from, false);
      }
    }
    std::vector<Point3> samples;
    for (const SurfaceOutline& o : outlines) samples.insert(samples.end(), o.ring.begin(), o.ring.end());
    auto grid = korvane::core::build_height_grid(samples, {}, 158, 10);
    if (!grid || !*grid) std::abort();
    const korvane::carla::GroundSource source{**grid};
    const auto start = std::chrono::steady_clock::now();
    korvane::core::MeshNumbers numbers;
    const auto mesh = korvane::carla::build_terrain_mesh(outlines, &source, "Town", numbers, 8);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!mesh) std::abort();
    const std::size_t ground =
        korvane::carla::prepare_terrain_input(outlines, &source, 8).ground.size();
    const std::string line = korvane::support::format(
        "terrain side_m={} outlines={} grid_nodes={} ground_points={} vertices={} triangles={} "
        "seconds={:.2} peak_mb={:.0}\n",
        side, outlines.size(), (**grid).node_count(), ground, mesh->positions.size(),
        mesh->triangles.size(), seconds, peak_mb());
    std::fputs(line.c_str(), stdout);
  }
}
