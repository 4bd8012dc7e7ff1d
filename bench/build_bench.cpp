// Times build_map on descriptions of many roads (straight, then arcs), one line per size, so that the
// growth with the number of roads can be read off.
//
//   korvane_build_bench [ROADS ...]     default: 1000 2000 5000 10000
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/build/build_map.hpp"
#include "core/description/map_description.hpp"
#include "support/format.hpp"

namespace {

using namespace korvane::core;

LaneSpec lane(Direction direction, Side side) {
  LaneSpec spec;
  spec.width = WidthProfile::constant(3.5);
  spec.direction = direction;
  spec.side = side;
  return spec;
}

// `count` roads of 100 m on a grid, straight or gently curved, each with two lanes each way
// in two cross sections (so every road also gets its section links).
MapDescription grid_of_roads(std::size_t count, bool curved) {
  MapDescription description = new_map_description(MapMetadata{});
  const std::vector<LaneSpec> lanes{lane(Direction::Forward, Side::Right),
                                    lane(Direction::Forward, Side::Right),
                                    lane(Direction::Backward, Side::Left),
                                    lane(Direction::Backward, Side::Left)};
  const std::size_t per_row = 100;
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i % per_row) * 150.0;
    const double y = static_cast<double>(i / per_row) * 30.0;
    const Curve line = curved ? Curve{Arc3{Point3{x, y, 0}, 0, 0.002, 100, 0}}
                              : Curve{Line3{Point3{x, y, 0}, Point3{x + 100, y, 0}}};
    RoadSpec spec = road_cross_sections(line, lanes);
    spec.cross_sections.push_back(SectionSpec{lanes, 50});
    if (!description.add_road(std::move(spec)).ok()) std::abort();
  }
  return description;
}

double best_build_seconds(const MapDescription& description, int repeats) {
  double best = 1e300;
  for (int r = 0; r < repeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    auto built = build_map(description);
    const auto stop = std::chrono::steady_clock::now();
    if (!built.ok()) {
      std::fputs(built.error().message().c_str(), stderr);
      std::abort();
    }
    best = std::min(best, std::chrono::duration<double>(stop - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::strtoull(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {1000, 2000, 5000, 10000};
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
