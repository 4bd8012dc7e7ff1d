// Times a motorway corridor with interchanges by length, one line per length, so that the
// growth can be read off: the built map's roads and structures, the land's nodes, the CPU
// seconds of planning, of putting the plan on the map, of the core build, of the environment
// stage (whole, then its steps one by one: the ground model, the corridor structures, the
// crossing clearances, the earthworks, the off-ground footprints, the land, the sites and the
// grade separations made afresh) and of validation, and the peak memory of the process, each
// length in a process of its own.
//
// The corridor runs along +x at 100 km/h, structures automatic, rolling (±8 m over 2.5 km)
// and, between its interchanges, bending gently aside and back (see centre_y). An interchange every 2.5 km, from 1.25 km on,
// is in turn a diamond, a parclo, a trumpet and a cloverleaf; its crossroad runs 600 m either
// side at ground level, and a 200 m street is joined to each of its ends. Land generation is
// on at its default settings.
//
// With --plain the corridor has no interchange: each carriageway is one road the whole length,
// which shows the costs that grow with the length of one road rather than with their number.
//
//   korvane_corridor_bench [--plain] [KM ...]     default: 5 10 20 40
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "peak_memory.hpp"
#include "core/builder/build_map.hpp"
#include "core/validation/validate_map.hpp"
#include "corridors/planner/corridor_requests.hpp"
#include "corridors/planner/plan_corridor.hpp"
#include "environment/land/road_height_grid.hpp"
#include "environment/motorway/build_motorway_structures.hpp"
#include "environment/motorway/crossing_clearances.hpp"
#include "environment/motorway/motorway_site.hpp"
#include "environment/motorway/off_ground_footprints.hpp"
#include "environment/motorway/stage_road_lists.hpp"
#include "environment/motorway/water_outlines.hpp"
#include "environment/sites/site_parts.hpp"
#include "environment/stage/build_sites_and_land.hpp"
#include "environment/stage/buildings_step.hpp"
#include "environment/stage/ground_step.hpp"
#include "environment/stage/hill_corridor_checks.hpp"
#include "environment/stage/land_steps.hpp"
#include "environment/stage/motorway_steps.hpp"
#include "environment/stage/site_output_step.hpp"
#include "environment/stage/stage_build.hpp"
#include "project/corridor_edits.hpp"
#include "project/land_edits.hpp"
#include "project/project.hpp"
#include "support/format.hpp"

namespace {

using namespace korvane;
using namespace korvane::environment;

constexpr double kInterchangeSpacing = 2500;
constexpr double kCrossroadHalf = 600;
constexpr double kStreet = 200;
constexpr double kCentreStep = 50;

// Straight for 750 m either side of each interchange; between them the line shifts 40 m
// sideways, left and right in turn, along a half cosine (radius 5 km at the least).
double centre_y(double x) {
  constexpr double kShift = 40;
  constexpr double kStraight = 750;
  double y = 0;
  double sign = 1;
  for (double at = kInterchangeSpacing / 2; at < x; at += kInterchangeSpacing, sign = -sign) {
    const double from = at + kStraight;
    const double to = at + kInterchangeSpacing - kStraight;
    const double u = std::clamp((x - from) / (to - from), 0.0, 1.0);
    y += sign * kShift / 2 * (1 - std::cos(std::numbers::pi * u));
  }
  return y;
}
double centre_z(double x) { return 8 * std::sin(2 * std::numbers::pi * x / kInterchangeSpacing); }

template <class R>
auto value_or_die(R result) {
  if (!result.ok()) {
    std::fputs((result.error().message() + "\n").c_str(), stderr);
    std::abort();
  }
  return std::move(result).value();
}

template <class R>
void ok_or_die(const R& result) {
  if (!result.ok()) {
    std::fputs((result.error().message() + "\n").c_str(), stderr);
    std::abort();
  }
}

std::vector<core::LaneSpec> two_way() {
  std::vector<core::LaneSpec> lanes(2);
  for (core::LaneSpec& lane : lanes) lane.width = core::WidthProfile::constant(3.5);
  lanes[0].direction = core::Direction::Backward;
  lanes[1].direction = core::Direction::Forward;
  return lanes;
}

struct Interchange {
  const char* kind;
  std::optional<std::string> side;
  double terminal;
};

constexpr Interchange kCycle[] = {
    {"diamond", std::nullopt, 80}, {"parclo", std::nullopt, 100}, {"trumpet", "left", 80},
    {"cloverleaf", std::nullopt, 80}};

CorridorSpec corridor(double km, bool plain) {
  const double length = km * 1000;
  CorridorRequest request{.name = "M1", .centre = {}, .design_speed = 100};
  for (double x = 0; x <= length + 1e-9; x += kCentreStep) {
    request.centre.push_back({x, centre_y(x), centre_z(x)});
  }
  CorridorSpec spec = value_or_die(corridor_spec_from(std::move(request)));
  int k = 0;
  for (double at = kInterchangeSpacing / 2; !plain && at < length;
       at += kInterchangeSpacing, ++k) {
    const Interchange& kind = kCycle[k % 4];
    const double y = centre_y(at);
    spec.interchanges.push_back(value_or_die(interchange_spec_from(
        {.name = support::format("i{}", k),
         .at = at,
         .crossroad = {{at, y - kCrossroadHalf, 0}, {at, y + kCrossroadHalf, 0}},
         .crossroad_lanes = two_way(),
         .kind = kind.kind,
         .side = kind.side,
         .terminal = kind.terminal})));
  }
  return spec;
}

// A street joined to each end of every crossroad where a plan road begins or ends there.
std::size_t join_streets(core::MapDescription& d, const CorridorSpec& spec,
                         const CorridorPlanData& plan) {
  std::size_t joined = 0;
  for (const InterchangeSpec& interchange : spec.interchanges) {
    const core::Point3 first = interchange.crossroad.front();
    const core::Point3 last = interchange.crossroad.back();
    for (const PlanRoad& road : plan.roads) {
      if (road.corridor || road.points.empty()) continue;
      const core::RoadId id = core::RoadId::named(road.name);
      const auto street = [&](core::Point3 from, core::Point3 to, const char* end) {
        core::RoadSpec s = core::road_cross_sections(core::Curve{core::Line3{from, to}}, two_way());
        s.name = support::format("{}_street_{}", interchange.name, end);
        return value_or_die(d.add_road(std::move(s)));
      };
      if (core::distance(road.points.front(), first) < 1e-6) {
        const core::RoadId s = street(first - core::Point3{0, kStreet, 0}, first, "start");
        ok_or_die(d.connect(s, core::End::End, id, core::End::Start, std::nullopt));
        ++joined;
      }
      if (core::distance(road.points.back(), last) < 1e-6) {
        const core::RoadId s = street(last, last + core::Point3{0, kStreet, 0}, "end");
        ok_or_die(d.connect(id, core::End::End, s, core::End::Start, std::nullopt));
        ++joined;
      }
    }
  }
  return joined;
}

double cpu_now() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The CPU seconds of f().
template <class F>
double cpu_seconds(F&& f) {
  const double start = cpu_now();
  f();
  return cpu_now() - start;
}

using korvane::bench::peak_mb;

struct StageTimes {
  double ground = 0, structures = 0, clearances = 0, earthworks = 0, footprints = 0, land = 0,
         sites = 0, separations = 0;
  std::size_t slopes = 0;
};

// The stage's steps as build_sites_and_land runs them, the motorway steps' calls (as
// run_motorway_steps makes them) timed one by one.
StageTimes stage_steps(core::Map& map, const EnvironmentSpec& spec) {
  StageTimes t;
  StageBuild build;
  build.ground = value_or_die(stage_ground_settings(spec));
  build.parts = value_or_die(build_site_parts(spec, build.ground.spacing));
  ok_or_die(check_hills_and_corridors(spec));
  build.site = merged_site_output(build.parts, spec.hills);
  ok_or_die(work_corridor_roads(map, spec, build));

  std::optional<GroundModel> ground;
  t.ground = cpu_seconds([&] {
    auto grid = value_or_die(road_height_grid(map, build.site.holes, build.site.height_points,
                                              build.site.earthwork_roads, build.ground.margin,
                                              build.ground.cell));
    ground = GroundModel{std::move(grid), build.site.swells};
  });
  const std::vector<PlanRing> water = collect_water_outlines(build.parts);
  const std::vector<CorridorSetting> settings = corridor_settings(spec.corridors);
  const std::vector<ProfileRoad> entries =
      earthwork_road_entries(spec.corridor_roads, spec.auto_structure_roads);
  t.structures =
      cpu_seconds([&] { (void)build_motorway_structures(map, entries, settings, *ground, water); });
  t.clearances = cpu_seconds([&] { (void)check_grade_separations(map); });
  MotorwayEarthworks earthworks;
  t.earthworks = cpu_seconds([&] {
    earthworks = build_motorway_site(map, build.site.earthwork_roads, spec.auto_structure_roads,
                                     *ground);
  });
  t.slopes = earthworks.land_covers.size();
  std::vector<core::RoadId> clear_of_ground = spec.plan_crossroads;
  clear_of_ground.insert(clear_of_ground.end(), spec.auto_structure_roads.begin(),
                         spec.auto_structure_roads.end());
  t.footprints = cpu_seconds(
      [&] { build.off_ground_footprints = off_ground_footprints(map, clear_of_ground, *ground); });
  for (SiteBreakline& line : earthworks.breaklines) build.site.breaklines.push_back(std::move(line));
  for (PlanRing& area : earthworks.areas) build.site.holes.push_back(std::move(area));
  build.motorway_covers = std::move(earthworks.land_covers);
  build.motorway = true;

  ok_or_die(build_stage_buildings(map, spec, build));
  t.land = cpu_seconds([&] { ok_or_die(build_stage_land(map, spec, build)); });
  t.sites = cpu_seconds([&] { ok_or_die(build_stage_sites(map, spec, build)); });
  t.separations = cpu_seconds([&] { rebuild_grade_separations(map, build); });
  return t;
}

void run(double km, bool plain) {
  core::Project project = core::generated_project(core::new_map_description(core::MapMetadata{}));
  const CorridorSpec spec = core::corridor_on_map(project, corridor(km, plain));

  CorridorPlanData plan;
  const double plan_s =
      cpu_seconds([&] { plan = value_or_die(plan_corridor(spec, spec.handedness, spec.town)); });
  const double add_plan_s = cpu_seconds([&] { ok_or_die(core::add_plan(project, spec, plan)); });
  const std::size_t streets = join_streets(*core::description_of(project), spec, plan);
  ok_or_die(core::generate_land(project, true, GroundSettings{}));
  const EnvironmentSpec environment = core::environment_spec(project);

  const core::MapDescription& description = *core::description_of(project);
  core::Map built;
  const double build_s = cpu_seconds([&] { built = value_or_die(core::build_map(description)); });
  std::optional<EnvironmentOutcome> outcome;
  const double stage_s =
      cpu_seconds([&] { outcome = value_or_die(build_sites_and_land(built, environment)); });
  std::vector<core::ValidationIssue> issues;
  const double validate_s =
      cpu_seconds([&] { issues = core::validate_map(built, core::ValidationOptions{}); });
  const std::uint64_t land_nodes = outcome->land ? outcome->land->nodes : 0;
  const double peak = peak_mb();  // before the second map below

  // The stage again, step by step, on a map built afresh.
  core::Map steps = value_or_die(core::build_map(description));
  const StageTimes t = stage_steps(steps, environment);

  std::fputs(support::format(
                 "corridor{} km={} interchanges={} streets={} roads={} structures={} slopes={} "
                 "land_nodes={} notes={} issues={} cpu_s: plan={:.2} add_plan={:.2} build={:.2} "
                 "stage={:.2} (ground={:.2} structures={:.2} clearances={:.2} earthworks={:.2} "
                 "footprints={:.2} land={:.2} sites={:.2} separations={:.2}) validate={:.2} "
                 "peak_mb={:.0}\n",
                 plain ? " plain" : "", km, spec.interchanges.size(), streets, built.roads.size(),
                 built.structures.size(), t.slopes, land_nodes, outcome->notes.size(),
                 issues.size(), plan_s, add_plan_s, build_s, stage_s, t.ground, t.structures,
                 t.clearances, t.earthworks, t.footprints, t.land, t.sites, t.separations,
                 validate_s, peak)
                 .c_str(),
             stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> lengths;
  bool plain = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--plain") {
      plain = true;
    } else {
      lengths.push_back(std::atof(argv[i]));
    }
  }
  if (lengths.empty()) lengths = {5, 10, 20, 40};
  // Each length in a child process, so that the peak memory is its own.
  for (const double km : lengths) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
      run(km, plain);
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
