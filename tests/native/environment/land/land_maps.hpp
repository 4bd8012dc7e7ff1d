// Maps and site outputs for the land tests: roads built from descriptions or laid out by hand
// with structure spans set directly, site lines and heaps.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "environment/records/site_output.hpp"
#include "environment/sites/heap.hpp"
#include "fixtures/builds.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

namespace korvane::environment::testing {

using core::Map;
using core::RoadId;

inline void set_spans(Map& map, const RoadId& road, std::vector<core::StructureSpan> spans) {
  core::fixtures::road_of(map, road).structure.spans = std::move(spans);
}

// Roads a (0 → 100) and b (100 → 200) along +x, and a junction road c from a's end to b's
// start, offset to y = 10 so its points stand apart. a is on a structure over its last 20 m
// and, when `b_on_structure`, b over its first 20 m.
inline Map junction_between_structures(bool b_on_structure = true) {
  Map map = core::fixtures::linked_roads();
  const RoadId a = RoadId::named("a");
  const RoadId b = RoadId::named("b");
  const RoadId c = core::fixtures::add_two_way_road(map, "c", {100, 10, 0}, {110, 10, 0});
  core::Road& joining = core::fixtures::road_of(map, c);
  joining.junction = core::JunctionId("junction/j");
  joining.link.predecessor = core::RoadEndpoint{a, core::End::End};
  joining.link.successor = core::RoadEndpoint{b, core::End::Start};
  set_spans(map, a, {{80, 100, core::StructureId("structure/a")}});
  if (b_on_structure) set_spans(map, b, {{0, 20, core::StructureId("structure/b")}});
  return map;
}

// A built map of straight level roads given as (name, from, to), each with one 3.5 m lane
// each way.
struct StraightRoad {
  std::string name;
  core::Point3 from;
  core::Point3 to;
};
inline Map built_roads(const std::vector<StraightRoad>& roads) {
  core::MapDescription description = core::fixtures::empty_description();
  for (const StraightRoad& r : roads) {
    core::fixtures::add_road(description,
                             core::fixtures::named_road(core::Curve{core::Line3{r.from, r.to}},
                                                        core::fixtures::two_way(), r.name));
  }
  return core::fixtures::build_ok(description);
}

// The closed square from (x0, y0) to (x1, y1) with a point every metre, anticlockwise.
inline std::vector<core::Point3> square_line(double x0, double y0, double x1, double y1,
                                             double z = 0) {
  std::vector<core::Point3> line;
  const core::Point3 corners[] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  for (int c = 0; c < 4; ++c) {
    const core::Point3 a = corners[c];
    const core::Point3 b = corners[(c + 1) % 4];
    const int n = static_cast<int>(std::lround(core::plan_distance(a, b)));
    for (int k = 0; k < n; ++k) line.push_back(a + (b - a) * (static_cast<double>(k) / n));
  }
  return line;
}

// A heap of waste 30 m round and 10 m high standing at (x, y), as its site output.
inline SiteOutput heap_at(const std::string& name, double x, double y) {
  HeapSpec heap;
  heap.name = name;
  heap.kind = "waste";
  heap.centre = {x, y, 0};
  heap.radius = 30;
  heap.height = 10;
  return heap_shape(heap, name, 5.0);
}

}  // namespace korvane::environment::testing
