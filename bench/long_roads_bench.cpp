// Times generate (build and validate) on long roads, one line per size, so that the growth
// with a road's length can be read off:
//   crossings  two parallel motorways 30 m apart, gently curved so that they are sampled
//              every step: the crossing search meets every stretch of one against the other;
//   polyline   a road of N points with a bridge along nearly all of it: every structure
//              check and support steps along the road.
//
//   korvane_long_roads_bench                     both, at 1, 2, 4, 8 km and 1k to 32k points
//   korvane_long_roads_bench crossings KM ...
//   korvane_long_roads_bench polyline POINTS ...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_roads.hpp"
#include "core/description/map_description.hpp"
#include "core/description/structure_desc.hpp"
#include "project/generate.hpp"
#include "support/format.hpp"

namespace {

using namespace korvane::core;
using korvane::bench::best_seconds;
using korvane::bench::lane;
namespace support = korvane::support;

std::vector<LaneSpec> carriageway() {
  return {lane(Direction::Forward, Side::Right), lane(Direction::Forward, Side::Right),
          lane(Direction::Backward, Side::Left), lane(Direction::Backward, Side::Left)};
}

RoadId add(MapDescription& description, Curve line, std::string name, RoadType type,
           RoadForm form) {
  RoadSpec spec = road_cross_sections(std::move(line), carriageway());
  spec.name = std::move(name);
  spec.road_type = type;
  spec.form = form;
  auto id = description.add_road(std::move(spec));
  if (!id.ok()) std::abort();
  return *id;
}

// Two concentric arcs of `km` kilometres, 30 m apart, on a radius of 100 km.
MapDescription parallel_motorways(double km) {
  MapDescription description = new_map_description(MapMetadata{});
  const double radius = 100'000;
  for (const int k : {0, 1}) {
    const double r = radius + 30.0 * k;
    add(description, Curve{Arc3{Point3{0, -r, 0}, 0, 1 / r, km * 1000, 0}},
        support::format("m{}", k), RoadType::Motorway, RoadForm::Motorway);
  }
  return description;
}

// A gently winding polyline of `points` points 1 m apart, carried by a bridge from 10 m to
// 10 m before its end, 8 m up.
MapDescription bridged_polyline(std::size_t points) {
  MapDescription description = new_map_description(MapMetadata{});
  std::vector<Point3> line;
  line.reserve(points);
  for (std::size_t i = 0; i < points; ++i) {
    const double x = static_cast<double>(i);
    line.push_back({x, 0.0005 * x * x / static_cast<double>(points), 8});
  }
  const RoadId road = add(description, Curve{Polyline3{std::move(line)}}, "p", RoadType::Town,
                          RoadForm::Unspecified);
  StructureSpec bridge;
  bridge.spans = {RoadSpan{road, 10, static_cast<double>(points) - 20}};
  bridge.kind = BridgeSpec{BridgeForm::Viaduct, BridgeMaterial::Concrete, 1.8, 40, 0.5};
  if (!add_structure(description, std::move(bridge)).ok()) std::abort();
  return description;
}

double best_generate_seconds(const MapDescription& description) {
  const Project project = generated_project(description);
  return best_seconds(
      3, [&] { return generate(project, ValidationOptions{}); },
      [](const auto& generated) {
        if (!generated.ok()) {
          std::fputs(generated.error().message().c_str(), stderr);
          std::abort();
        }
      });
}

void time_crossings(const std::vector<double>& kilometres) {
  for (const double km : kilometres) {
    const double seconds = best_generate_seconds(parallel_motorways(km));
    std::fputs(support::format("crossings km={} total_ms={:.1} ms_per_km={:.1}\n", km,
                               seconds * 1e3, seconds * 1e3 / km)
                   .c_str(),
               stdout);
  }
}

void time_polylines(const std::vector<double>& sizes) {
  for (const double size : sizes) {
    const auto points = static_cast<std::size_t>(size);
    const double seconds = best_generate_seconds(bridged_polyline(points));
    std::fputs(support::format("polyline points={} total_ms={:.1} ms_per_1000_points={:.1}\n",
                               points, seconds * 1e3, seconds * 1e6 / static_cast<double>(points))
                   .c_str(),
               stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<double> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::strtod(argv[i], nullptr));
  const std::string only = argc > 1 ? argv[1] : "";
  if (only.empty() || only == "crossings") {
    time_crossings(only.empty() || sizes.empty() ? std::vector<double>{1, 2, 4, 8} : sizes);
  }
  if (only.empty() || only == "polyline") {
    time_polylines(only.empty() || sizes.empty()
                       ? std::vector<double>{1000, 2000, 4000, 8000, 16000, 32000}
                       : sizes);
  }
  return 0;
}
