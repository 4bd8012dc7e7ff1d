// Stage 1: every road given by points fitted with lines and arcs, in description order.
#include <algorithm>
#include <cstddef>
#include <variant>

#include "core/builder/fitting/fit_point_road.hpp"
#include "core/builder/stages.hpp"
#include "support/try.hpp"

namespace korvane::core {

BuildResult<void> fit_point_roads(MapBuilder& builder) {
  // Roads of three or more points are the only ones fitting may rewrite: without any, the
  // build goes on reading the caller's description.
  const auto& described = builder.description->roads;
  if (std::none_of(described.begin(), described.end(), [](const RoadEntry& road) {
        const auto* points = std::get_if<Polyline3>(&road.spec.reference_line.shape);
        return points != nullptr && points->points.size() >= 3;
      })) {
    return {};
  }
  MapDescription& description = edited_description(builder);
  const RoadStationIndex index = index_road_stations(description);
  for (std::size_t i = 0; i < description.roads.size(); ++i) {
    const RoadId road = description.roads[i].id;
    KORVANE_TRY(keep_going(builder));
    KORVANE_TRY(building(fit_point_road(description, index, road), road.text()));
  }
  return {};
}

}  // namespace korvane::core
