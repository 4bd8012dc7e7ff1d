// Hand-made maps for the land tests: roads laid out as the builder lays them, with structure
// spans set directly.
#pragma once

#include <vector>

#include "fixtures/built_maps.hpp"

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

}  // namespace korvane::environment::testing
