// The roads stage: every described road laid out, entered, and its sections linked.
#include <utility>

#include "core/builder/layout/lane_connections.hpp"
#include "core/builder/layout/road_layout.hpp"
#include "core/builder/stages.hpp"

namespace korvane::core {

EditResult<void> build_roads(MapBuilder& builder) {
  const auto& roads = builder.description.roads;
  std::size_t lanes = 0;
  for (const RoadEntry& entry : roads) lanes += lane_count(entry.spec);
  builder.map.roads.reserve(builder.map.roads.size() + roads.size());
  builder.map.lanes.reserve(builder.map.lanes.size() + lanes);
  const Poly3Profile no_offset = Poly3Profile::zero();
  for (const RoadEntry& entry : roads) {
    auto built = build_road(builder, entry.id, entry.spec, no_offset, std::nullopt,
                            RoadLink{entry.predecessor, entry.successor});
    if (!built) return support::fail(std::move(built).error());
    BuiltRoad road = std::move(built).value();
    if (auto inserted = insert_road(builder.map, std::move(road.road), std::move(road.lanes));
        !inserted) {
      return support::fail(std::move(inserted).error());
    }
    if (auto linked = add_section_links(builder, entry.id); !linked) {
      return support::fail(std::move(linked).error());
    }
  }
  return {};
}

}  // namespace korvane::core
