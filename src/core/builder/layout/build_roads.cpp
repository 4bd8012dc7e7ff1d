// The roads stage: every described road laid out, entered, and its sections linked.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/builder/layout/lane_connections.hpp"
#include "core/builder/layout/road_layout.hpp"
#include "core/builder/stages.hpp"
#include "support/page_containers.hpp"
#include "support/threads.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

// Roads laid out between two asks of the caller's check.
constexpr std::size_t kRoadBlock = 1024;

}  // namespace

BuildResult<void> build_roads(MapBuilder& builder) {
  const auto& roads = builder.description->roads;
  std::size_t lanes = 0;
  for (const RoadEntry& entry : roads) lanes += lane_count(entry.spec);
  builder.map.roads.reserve(builder.map.roads.size() + roads.size());
  builder.map.lanes.reserve(builder.map.lanes.size() + lanes);
  builder.section_layouts.reserve(builder.section_layouts.size() + roads.size());
  const Poly3Profile no_offset = Poly3Profile::zero();
  // Roads are laid out on several threads a block at a time (laying out reads the builder
  // only), then entered and linked in road order, so the first road that fails is reported.
  support::PageVector<std::optional<EditResult<BuiltRoad>>> laid;
  for (std::size_t first = 0; first < roads.size(); first += kRoadBlock) {
    KORVANE_TRY(keep_going(builder));
    const std::size_t count = std::min(kRoadBlock, roads.size() - first);
    laid.clear();
    laid.resize(count);
    const MapBuilder& reading = builder;
    support::run_parallel(count, [&](std::size_t i) {
      const RoadEntry& entry = roads[first + i];
      laid[i].emplace(lay_out_road(reading, entry.id, entry.spec, no_offset, std::nullopt,
                                   RoadLink{entry.predecessor, entry.successor},
                                   Curve::length(entry.spec.reference_line),
                                   road_frames(reading, entry.id)));
    });
    for (std::size_t i = 0; i < count; ++i) {
      const RoadEntry& entry = roads[first + i];
      const std::string_view element = entry.id.text();
      KORVANE_TRY_ASSIGN(BuiltRoad road, building(std::move(*laid[i]), element));
      builder.section_layouts.insert_or_assign(entry.id, std::move(road.layouts));
      KORVANE_TRY(building(insert_road(builder.map, std::move(road.road), std::move(road.lanes)),
                           element));
      KORVANE_TRY(building(add_section_links(builder, entry.id), element));
    }
  }
  return {};
}

}  // namespace korvane::core
