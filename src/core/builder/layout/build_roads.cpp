// The roads stage: every described road laid out, entered, and its sections linked.
#include <utility>

#include "core/builder/layout/lane_connections.hpp"
#include "core/builder/layout/road_layout.hpp"
#include "core/builder/stages.hpp"
#include "support/try.hpp"

namespace korvane::core {

BuildResult<void> build_roads(MapBuilder& builder) {
  const auto& roads = builder.description.roads;
  std::size_t lanes = 0;
  for (const RoadEntry& entry : roads) lanes += lane_count(entry.spec);
  builder.map.roads.reserve(builder.map.roads.size() + roads.size());
  builder.map.lanes.reserve(builder.map.lanes.size() + lanes);
  const Poly3Profile no_offset = Poly3Profile::zero();
  for (const RoadEntry& entry : roads) {
    const std::string_view element = entry.id.text();
    KORVANE_TRY(keep_going(builder));
    KORVANE_TRY_ASSIGN(BuiltRoad road,
                       building(build_road(builder, entry.id, entry.spec, no_offset,
                                           std::nullopt,
                                           RoadLink{entry.predecessor, entry.successor}),
                                element));
    KORVANE_TRY(
        building(insert_road(builder.map, std::move(road.road), std::move(road.lanes)), element));
    KORVANE_TRY(building(add_section_links(builder, entry.id), element));
  }
  return {};
}

}  // namespace korvane::core
