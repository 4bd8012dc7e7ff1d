// Times the land of grid towns, one line per size, so that the growth with the town's area can
// be read off: the lattice nodes, the triangles, the CPU seconds of each stage (constraints,
// nodes, TIN, and the whole build with its records), the whole build's wall-clock seconds, and
// the peak memory of the process (map_mb once the town is built, peak_mb once its land is),
// each size in a process of its own. A town of N × N four-way junctions 100 m apart joined by two-way
// streets (two 3.5 m driving lanes and two 2 m sidewalks) with a 50 m stub outwards at the edge
// has every movement of every junction connected; it spans (N − 1)·100 + 120 m square. The land
// is built at the default settings with no site.
//
// With --river the sizes are the lengths in km of a river alone on the map, winding along +x
// (200 m either side of the axis, a bend every 1.5 km), 20 m wide and 3 m deep, falling 1 m a
// kilometre, its centre line a point every 50 m: the land's nodes and triangles and the CPU
// seconds of the environment stage and of its land step, which grow with the river's length.
//
//   korvane_land_bench [N ...]             default: 20 50 100 (about 2, 5 and 10 km square)
//   korvane_land_bench --river [KM ...]    default: 5 10 20 30
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "peak_memory.hpp"
#include "core/builder/build_map.hpp"
#include "core/description/map_description.hpp"
#include "environment/land/land_constraints.hpp"
#include "environment/land/land_nodes.hpp"
#include "environment/land/land_surface.hpp"
#include "environment/sites/site_parts.hpp"
#include "environment/stage/build_sites_and_land.hpp"
#include "environment/stage/site_output_step.hpp"
#include "environment/triangulation/build_tin.hpp"
#include "project/project.hpp"
#include "project/site_edits.hpp"
#include "support/format.hpp"

namespace {

using namespace korvane::core;
using namespace korvane::environment;

constexpr double kSpacing = 100;
constexpr double kGap = 10;
constexpr double kStub = 50;

LaneSpec lane(double width, Direction direction, Side side, LaneType type) {
  LaneSpec spec;
  spec.width = WidthProfile::constant(width);
  spec.direction = direction;
  spec.side = side;
  spec.lane_type = type;
  if (type == LaneType::Sidewalk) spec.height = LaneHeight{{HeightKnot{0, 0.15, 0.15}}};
  return spec;
}

RoadId street(MapDescription& d, const std::string& name, Point3 a, Point3 b) {
  RoadSpec spec = road_cross_sections(
      Curve{Line3{a, b}}, {lane(3.5, Direction::Backward, Side::Left, LaneType::Driving),
                           lane(3.5, Direction::Forward, Side::Right, LaneType::Driving),
                           lane(2, Direction::Forward, Side::Left, LaneType::Sidewalk),
                           lane(2, Direction::Forward, Side::Right, LaneType::Sidewalk)});
  spec.name = name;
  auto id = d.add_road(std::move(spec));
  if (!id.ok()) std::abort();
  return *id;
}

struct Arm {
  RoadId road;
  End end = End::End;
};

MapDescription grid_town(int n) {
  MapDescription d = new_map_description(MapMetadata{});
  const auto at = [n](int i, int j) { return static_cast<std::size_t>(j * n + i); };
  const std::size_t count = static_cast<std::size_t>(n * n);
  std::vector<Arm> west(count), east(count), south(count), north(count);
  const auto f = [](int v) { return static_cast<double>(v) * kSpacing; };
  const double last = f(n - 1);
  for (int j = 0; j < n; ++j) {
    const double y = f(j);
    west[at(0, j)] = {street(d, korvane::support::format("w{}", j), {-kGap - kStub, y, 0}, {-kGap, y, 0}), End::End};
    for (int i = 0; i + 1 < n; ++i) {
      const RoadId r = street(d, korvane::support::format("h{}_{}", i, j), {f(i) + kGap, y, 0}, {f(i + 1) - kGap, y, 0});
      east[at(i, j)] = {r, End::Start};
      west[at(i + 1, j)] = {r, End::End};
    }
    east[at(n - 1, j)] = {street(d, korvane::support::format("e{}", j), {last + kGap, y, 0}, {last + kGap + kStub, y, 0}), End::Start};
  }
  for (int i = 0; i < n; ++i) {
    const double x = f(i);
    south[at(i, 0)] = {street(d, korvane::support::format("s{}", i), {x, -kGap - kStub, 0}, {x, -kGap, 0}), End::End};
    for (int j = 0; j + 1 < n; ++j) {
      const RoadId r = street(d, korvane::support::format("v{}_{}", i, j), {x, f(j) + kGap, 0}, {x, f(j + 1) - kGap, 0});
      north[at(i, j)] = {r, End::Start};
      south[at(i, j + 1)] = {r, End::End};
    }
    north[at(i, n - 1)] = {street(d, korvane::support::format("n{}", i), {x, last + kGap, 0}, {x, last + kGap + kStub, 0}), End::Start};
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const JunctionId junction = d.add_junction(korvane::support::format("x{}_{}", i, j));
      const Arm arms[] = {west[at(i, j)], south[at(i, j)], east[at(i, j)], north[at(i, j)]};
      for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
          if (!d.connect(arms[a].road, arms[a].end, arms[b].road, arms[b].end, junction).ok()) {
            std::abort();
          }
        }
      }
    }
  }
  return d;
}

// Wall-clock and CPU seconds from a start; the CPU time is what a busy machine disturbs less.
struct Clock {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  std::clock_t cpu = std::clock();

  double wall_s() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  }
  double cpu_s() const { return static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC; }
};

using korvane::bench::peak_mb;

template <class R>
auto value_or_die(R result) {
  if (!result.ok()) {
    std::fputs(result.error().message().c_str(), stderr);
    std::fputc('\n', stderr);
    std::abort();
  }
  return std::move(result).value();
}

void run(int n) {
  auto built = build_map(grid_town(n));
  if (!built.ok()) {
    std::fputs(built.error().message().c_str(), stderr);
    std::abort();
  }
  Map map = std::move(built).value();
  const double map_mb = peak_mb();
  const GroundSettings settings;
  const SiteOutput sites;

  // The whole build first, so that the peak is its own; then its stages one by one (they read
  // nothing the surface added).
  Clock clock;
  const LandSummary summary = value_or_die(build_land_surface(map, "land", settings, sites));
  const double land_cpu_s = clock.cpu_s();
  const double land_s = clock.wall_s();
  const double land_mb = peak_mb();

  clock = Clock{};
  LandConstraints constraints = value_or_die(collect_land_constraints(map, settings, sites));
  const double constraints_s = clock.cpu_s();
  clock = Clock{};
  std::vector<Point3> nodes = value_or_die(place_land_nodes(map, settings, constraints, sites));
  const double nodes_s = clock.cpu_s();
  const std::size_t lattice_nodes = nodes.size();
  std::vector<BreaklineSpec> lines = std::move(constraints.breaklines);
  constraints = {};
  clock = Clock{};
  const TinBuild tin = value_or_die(build_tin(std::move(nodes), std::move(lines)));
  const double tin_s = clock.cpu_s();

  const double side = static_cast<double>(n - 1) * kSpacing + 2 * (kGap + kStub);
  std::fputs(korvane::support::format(
                 "land grid_town n={} km={:.1} roads={} lattice_nodes={} tin_nodes={} "
                 "triangles={} breaklines={} cpu_s: constraints={:.2} nodes={:.2} tin={:.2} land={:.2} "
                 "us_per_tin_node={:.2} wall_s: land={:.2} map_mb={:.0} peak_mb={:.0}\n",
                 n, side / 1000, map.roads.size(), lattice_nodes, summary.nodes, tin.tin.triangles.size(),
                 summary.breaklines, constraints_s, nodes_s, tin_s, land_cpu_s,
                 land_cpu_s * 1e6 / static_cast<double>(summary.nodes), land_s, map_mb, land_mb)
                 .c_str(),
             stdout);
  std::fflush(stdout);
}

RiverSpec long_river(double km) {
  constexpr double kStep = 50;
  constexpr double kBend = 1500;
  constexpr double kSwing = 200;
  RiverSpec river{.name = "river", .width = 20, .depth = 3};
  for (double x = 0; x <= km * 1000 + 1e-9; x += kStep) {
    river.centre.push_back({x, kSwing * std::sin(std::numbers::pi * x / kBend), 100 - x / 1000});
  }
  return river;
}

void run_river(double km) {
  Project project = generated_project(new_map_description(MapMetadata{}));
  (void)value_or_die(add_river(project, long_river(km)));
  const EnvironmentSpec spec = environment_spec(project);
  const MapDescription& description = *description_of(project);

  Map map = value_or_die(build_map(description));
  Clock clock;
  const EnvironmentOutcome outcome = value_or_die(build_sites_and_land(map, spec));
  const double stage_s = clock.cpu_s();
  const double peak = peak_mb();

  // The land step alone, on the river's site output.
  Map again = value_or_die(build_map(description));
  const GroundSettings settings;
  std::vector<SitePart> parts = value_or_die(build_site_parts(spec, settings.spacing));
  SiteOutput sites = merged_site_output(parts, spec.hills);
  clock = Clock{};
  (void)value_or_die(build_land_surface(again, "land", settings, std::move(sites)));
  const double land_s = clock.cpu_s();

  std::fputs(korvane::support::format("land river km={} tin_nodes={} triangles={} cpu_s: "
                                      "stage={:.2} land={:.2} peak_mb={:.0}\n",
                                      km, outcome.land->nodes, outcome.land->triangles, stage_s,
                                      land_s, peak)
                 .c_str(),
             stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const bool river = argc > 1 && std::string_view(argv[1]) == "--river";
  std::vector<double> sizes;
  for (int i = river ? 2 : 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) {
    sizes = river ? std::vector<double>{5, 10, 20, 30} : std::vector<double>{20, 50, 100};
  }
  // Each size in a child process, so that the peak memory is its own.
  for (const double size : sizes) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      if (river) {
        run_river(size);
      } else {
        run(static_cast<int>(size));
      }
      std::_Exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      return 1;
    }
  }
  return 0;
}
