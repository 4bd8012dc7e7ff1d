// Times the geometry digest of a map holding one TIN surface of a square grid of nodes, one
// line per size, with how much the peak resident memory grew while digesting: the digest
// streams, so the growth stays flat however many nodes there are.
//
//   korvane_digest_bench [NODES ...]     default: 10000 100000 1000000
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_roads.hpp"
#include "core/map/map.hpp"
#include "support/format.hpp"
#include "trace/geometry_digest.hpp"

namespace {

using namespace korvane::core;

// A side × side grid of nodes 1 m apart with two triangles per cell.
Map tin_map(std::size_t nodes) {
  const auto side = static_cast<std::uint32_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
  Tin tin;
  tin.nodes.reserve(std::size_t{side} * side);
  for (std::uint32_t j = 0; j < side; ++j) {
    for (std::uint32_t i = 0; i < side; ++i) {
      tin.nodes.push_back(Point3{i * 1.0, j * 1.0, std::sin(i * 0.1) * std::cos(j * 0.1)});
    }
  }
  for (std::uint32_t j = 0; j + 1 < side; ++j) {
    for (std::uint32_t i = 0; i + 1 < side; ++i) {
      const std::uint32_t a = j * side + i;
      tin.triangles.push_back({a, a + 1, a + side});
      tin.triangles.push_back({a + side, a + 1, a + side + 1});
    }
  }
  Map map;
  const TinSurfaceId id("tin/grid");
  (void)map.tin_surfaces.insert(id, TinSurface{id, std::nullopt, {}, std::move(tin)});
  return map;
}

long peak_kilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {10000, 100000, 1000000};
  (void)korvane::trace::geometry_digest(Map{});  // the hash library's one-time set-up
  for (const std::size_t n : sizes) {
    const Map map = tin_map(n);
    const long before = peak_kilobytes();
    std::string digest;
    const double seconds = korvane::bench::best_seconds(
        3, [&] { return korvane::trace::geometry_digest(map); },
        [&](const std::string& d) { digest = d; });
    const long growth = peak_kilobytes() - before;
    const std::string line = korvane::support::format(
        "geometry_digest tin_nodes={} triangles={} total_ms={:.1} peak_growth_kb={} {}\n",
        map.tin_surfaces[0].tin.nodes.size(), map.tin_surfaces[0].tin.triangles.size(),
        seconds * 1e3, growth, digest);
    std::fputs(line.c_str(), stdout);
  }
  return 0;
}
