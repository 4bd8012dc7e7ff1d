// Times validate_map on built maps of many roads, one line per size, so that the growth with
// the number of roads can be read off. Straight roads are chained end to start in rows of 100
// (links and lane connections to check); arcs stand alone (longer lane lines to sample).
//
//   korvane_validate_bench [ROADS ...]     default: 1000 2000 5000 10000
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench_roads.hpp"
#include "core/builder/build_map.hpp"
#include "core/description/map_description.hpp"
#include "core/validation/validate_map.hpp"
#include "support/format.hpp"

namespace {

using namespace korvane::core;

constexpr std::size_t kPerRow = 100;

// `count` roads of 100 m, the straight ones chained in rows.
MapDescription roads(std::size_t count, bool curved) {
  MapDescription description = new_map_description(MapMetadata{});
  std::vector<RoadId> ids;
  ids.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double x = static_cast<double>(i % kPerRow) * (curved ? 150.0 : 100.0);
    const double y = static_cast<double>(i / kPerRow) * 30.0;
    auto id = description.add_road(korvane::bench::hundred_metre_road(x, y, curved));
    if (!id.ok()) std::abort();
    ids.push_back(*id);
  }
  if (!curved) {
    for (std::size_t i = 0; i + 1 < count; ++i) {
      if ((i + 1) % kPerRow == 0) continue;
      if (!description.connect(ids[i], End::End, ids[i + 1], End::Start, std::nullopt).ok()) {
        std::abort();
      }
    }
  }
  return description;
}

Map build(const MapDescription& description) {
  auto built = build_map(description);
  if (!built.ok()) {
    std::fputs(built.error().message().c_str(), stderr);
    std::abort();
  }
  return std::move(built).value();
}

// The best of `repeats` runs; the map must validate clean.
double best_validate_seconds(const Map& map, int repeats) {
  return korvane::bench::best_seconds(
      repeats, [&] { return validate_map(map, ValidationOptions{}); },
      [](const auto& issues) {
        if (!issues.empty()) {
          std::fputs(validation_failure_text(issues).c_str(), stderr);
          std::abort();
        }
      });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::size_t> sizes = korvane::bench::road_counts(argc, argv);
  for (const bool curved : {false, true}) {
    for (const std::size_t n : sizes) {
      const Map map = build(roads(n, curved));
      const double seconds = best_validate_seconds(map, 3);
      const std::string line = korvane::support::format(
          "validate_map {} roads={} lanes={} connections={} total_ms={:.1} "
          "ms_per_1000_roads={:.1}\n",
          curved ? "arc" : "straight", n, map.lanes.size(), map.connections.size(),
          seconds * 1e3, seconds * 1e6 / static_cast<double>(n));
      std::fputs(line.c_str(), stdout);
    }
  }
  return 0;
}
