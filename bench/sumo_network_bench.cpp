// Times the SUMO network's stages that could grow faster than the map, one line per size, so
// that the growth can be read off:
//   naming    N roads whose ids all become one SUMO name (road/a b, road/a_b, road/a:b, ...)
//   search    the connection search on an N x N grid town, and on one junction of N arms
//   cut       cutting a winding edge of N km into constant-speed pieces at 2 m/s²
//   network   the whole network of an N x N grid town, without and with an acceleration
//
//   korvane_sumo_network_bench [naming] [search] [cut] [network]     all when none is named
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_roads.hpp"
#include "core/builder/build_map.hpp"
#include "fixtures/grid_town.hpp"
#include "sumo/assemble.hpp"
#include "sumo/export/build_sumo_export.hpp"
#include "sumo/connection_search.hpp"
#include "sumo/curve_pieces.hpp"
#include "sumo/edges.hpp"
#include "sumo/sumo_names.hpp"
#include "support/format.hpp"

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

core::Map built(const core::MapDescription& description) {
  auto made = core::build_map(description);
  require(made.ok(), "build");
  return std::move(made).value();
}

// One junction of `arms` two-way arms of two lanes each way around a circle, every arm
// connected to every other.
core::MapDescription star(std::size_t arms) {
  core::MapDescription d = core::new_map_description(core::MapMetadata{});
  const std::vector<core::LaneSpec> lanes = {
      bench::lane(core::Direction::Forward, core::Side::Right),
      bench::lane(core::Direction::Forward, core::Side::Right),
      bench::lane(core::Direction::Backward, core::Side::Left),
      bench::lane(core::Direction::Backward, core::Side::Left)};
  std::vector<core::RoadId> roads;
  for (std::size_t i = 0; i < arms; ++i) {
    const double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(arms);
    const double inner = 6 * static_cast<double>(arms) / std::numbers::pi;
    const core::Point3 near{inner * std::cos(angle), inner * std::sin(angle), 0};
    const core::Point3 far{(inner + 100) * std::cos(angle), (inner + 100) * std::sin(angle), 0};
    core::RoadSpec spec = core::road_cross_sections(core::Curve{core::Line3{far, near}}, lanes);
    spec.name = support::format("arm{}", i);
    auto id = d.add_road(std::move(spec));
    require(id.ok(), "an arm");
    roads.push_back(*id);
  }
  const core::JunctionId junction = d.add_junction("star");
  for (std::size_t i = 0; i < arms; ++i) {
    for (std::size_t j = i + 1; j < arms; ++j) {
      require(d.connect(roads[i], core::End::End, roads[j], core::End::End, junction).ok(),
              "connect");
    }
  }
  return d;
}

// The search alone, on a network whose edges are built afresh each time.
void time_search(const char* what, std::size_t size, const core::Map& map) {
  std::size_t connections = 0;
  double best = 1e300;
  for (int r = 0; r < 3; ++r) {
    sumo::SumoNetwork network = sumo::assemble_sumo_network(map, std::nullopt);
    require(sumo::build_edges(network).ok(), "edges");
    const auto start = std::chrono::steady_clock::now();
    require(sumo::search_connections(network).ok(), "search");
    const auto stop = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double>(stop - start).count());
    connections = network.connections.size();
  }
  std::printf("search   %-6s %4zu  %6zu lanes %7zu connections  %8.4f s\n", what, size,
              map.lanes.size(), connections, best);
}

void search() {
  for (const std::size_t n : {10, 20, 40}) time_search("grid", n, built(core::fixtures::grid_town(n)));
  for (const std::size_t arms : {8, 16, 32}) time_search("star", arms, built(star(arms)));
}

// A winding edge of `km` kilometres along +x, bending to and fro with a 400 m wave, two lanes.
void cut(std::size_t km) {
  const core::Map map;
  sumo::SumoNetwork network(map);
  network.curve_lateral_acceleration = 2.0;
  network.nodes.emplace("a", sumo::SumoNode{});
  network.nodes.emplace("b", sumo::SumoNode{});
  sumo::SumoEdge edge;
  edge.id = "winding.fwd";
  edge.from = "a";
  edge.to = "b";
  edge.speed = 22.22;
  const std::size_t points = km * 1000 + 1;
  for (std::size_t i = 0; i < points; ++i) {
    const double x = static_cast<double>(i);
    edge.shape.points.push_back({x, 60 * std::sin(x * 2 * std::numbers::pi / 400), 0});
  }
  for (const double offset : {-1.75, 1.75}) {
    sumo::SumoLane lane;
    lane.shape = edge.shape;
    for (core::Point3& p : lane.shape.points) p.y += offset;
    edge.lanes.push_back(lane);
  }
  network.edges.push_back(edge);
  std::size_t pieces = 0;
  const double seconds = best_seconds(
      3,
      [&] {
        network.edges[0].pieces.clear();
        require(sumo::cut_curves(network).ok(), "cut");
        return network.edges[0].pieces.size();
      },
      [&](std::size_t made) { pieces = made; });
  std::printf("cut      %4zu km  %7zu pieces            %8.4f s\n", km, pieces, seconds);
}

void whole_network() {
  for (const std::size_t n : {10, 20, 40}) {
    const core::Map map = built(core::fixtures::grid_town(n));
    for (const std::optional<double> a : {std::optional<double>(), std::optional<double>(2.0)}) {
      const double seconds = best_seconds(
          3, [&] { return sumo::build_sumo_network(map, a).ok(); },
          [](bool ok) { require(ok, "network"); });
      std::printf("network  grid   %4zu  %6zu roads  %s  %8.4f s\n", n, map.roads.size(),
                  a ? "2 m/s²" : "none  ", seconds);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto wanted = [&](std::string_view part) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i) {
      if (argv[i] == part) return true;
    }
    return false;
  };
  if (wanted("naming")) naming();
  if (wanted("search")) search();
  if (wanted("cut")) {
    for (const std::size_t km : {10, 25, 50, 100}) cut(km);
  }
  if (wanted("network")) whole_network();
  return 0;
}
