// The CARLA surface build of an N x N grid town (tests/native/fixtures/grid_town.hpp): every
// road's lane, marking and kerb meshes, the stop lines and crosswalks, and the terrain on its
// ground grid. One line per size: roads, meshes, triangles, seconds of the surface build, and
// the process's peak memory (sizes run in the order given: run one per process for its own).
//
//   korvane_surface_bench [N ...]     default: 10 20 40
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "peak_memory.hpp"
#include "carla/meshes/surface_build.hpp"
#include "core/builder/build_map.hpp"
#include "fixtures/grid_town.hpp"
#include "support/format.hpp"

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {10, 20, 40};
  for (const std::size_t n : sizes) {
    auto made = korvane::core::build_map(korvane::core::fixtures::grid_town(n));
    if (!made) std::abort();
    const korvane::core::Map& map = *made;
    const auto start = std::chrono::steady_clock::now();
    const auto built = korvane::carla::build_surface_meshes(map, "Town", {});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::size_t triangles = 0;
    for (const auto& mesh : built.meshes) triangles += mesh.triangles.size();
    const std::string line = korvane::support::format(
        "surface grid_town n={} roads={} meshes={} triangles={} seconds={:.2} peak_mb={:.0}\n",
        n, map.roads.size(), built.meshes.size(), triangles, seconds, korvane::bench::peak_mb());
    std::fputs(line.c_str(), stdout);
  }
}
