// Times build_map on descriptions of many roads (straight, then arcs), one line per size, so that the
// growth with the number of roads can be read off.
//
//   korvane_build_bench [ROADS ...]     default: 1000 2000 5000 10000
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_roads.hpp"
#include "core/builder/build_map.hpp"
#include "core/description/map_description.hpp"
#include "support/format.hpp"

namespace {

using namespace korvane::core;
using korvane::bench::best_seconds;

// `count` roads of 100 m on a grid, straight or gently curved.
MapDescription grid_of_roads(std::size_t count, bool curved) {
  MapDescription description = new_map_description(MapMetadata{});
  const std::size_t per_row = 100;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i % per_row) * 150.0;
    const double y = static_cast<double>(i / per_row) * 30.0;
    if (!description.add_road(korvane::bench::hundred_metre_road(x, y, curved)).ok()) {
      std::abort();
    }
  }
  return description;
}

double best_build_seconds(const MapDescription& description, int repeats) {
  return best_seconds(
      repeats, [&] { return build_map(description); },
      [](const auto& built) {
        if (!built.ok()) {
          std::fputs(built.error().message().c_str(), stderr);
          std::abort();
        }
      });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::size_t> sizes = korvane::bench::road_counts(argc, argv);
  const char* only = std::getenv("KORVANE_BENCH_ONLY");
  for (const bool curved : {false, true}) {
    if (only && std::string(only) != (curved ? "arc" : "straight")) continue;
    for (const std::size_t n : sizes) {
      const MapDescription description = grid_of_roads(n, curved);
      const double seconds = best_build_seconds(description, 3);
      const std::string line = korvane::support::format(
          "build_map {} roads={} lanes={} total_ms={:.1} ms_per_1000_roads={:.1}\n",
          curved ? "arc" : "straight", n, n * 8, seconds * 1e3,
          seconds * 1e6 / static_cast<double>(n));
      std::fputs(line.c_str(), stdout);
    }
  }
  return 0;
}
