// Times the SUMO network's stages that could grow faster than the map, one line per size, so
// that the growth can be read off:
//   naming    N roads whose ids all become one SUMO name (road/a b, road/a_b, road/a:b, ...)
//
//   korvane_sumo_network_bench            default sizes
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_roads.hpp"
#include "core/map/map.hpp"
#include "sumo/sumo_names.hpp"

namespace {

using namespace korvane;
using bench::best_seconds;

void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "%s failed\n", what);
    std::abort();
  }
}

// `count` roads with one forward lane whose ids differ only in characters the SUMO names
// replace: every one is named a_b_c_ or a numbered variant of it.
core::Map clashing_roads(std::size_t count) {
  const char* const replaced[] = {"_", " ", ":", ";", ",", "&", "'", "\"", "<", ">", "\\", "|",
                                  "\t", "\n", "\r", "\v", "\f", "\x01", "\x02", "\x03", "\x04",
                                  "\x05", "\x06", "\x07", "\x08"};
  constexpr std::size_t kChoices = std::size(replaced);
  core::Map map;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string id = std::string("road/a") + replaced[i % kChoices] + "b" +
                           replaced[i / kChoices % kChoices] + "c" +
                           replaced[i / kChoices / kChoices % kChoices];
    const core::RoadId road(id);
    core::Lane lane;
    lane.id = core::LaneId("lane/" + std::to_string(i));
    lane.road = road;
    core::Road r;
    r.id = road;
    r.lanes = {lane.id};
    r.sections = {core::CrossSection{0, r.lanes}};
    const core::LaneId lane_key = lane.id;
    map.lanes.insert(lane_key, std::move(lane));
    map.roads.insert(road, std::move(r));
  }
  return map;
}

void naming() {
  for (const std::size_t n : {1000, 2000, 5000, 10000}) {
    const core::Map map = clashing_roads(n);
    const double seconds = best_seconds(
        3, [&] { return sumo::name_sumo_elements(map); },
        [&](const sumo::SumoNames& names) { require(names.notes.size() == n - 1, "naming"); });
    std::printf("naming   %6zu roads            %8.4f s\n", n, seconds);
  }
}

}  // namespace

int main() {
  naming();
  return 0;
}
