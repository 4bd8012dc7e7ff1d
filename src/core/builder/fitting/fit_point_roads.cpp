// Stage 1: every road given by points fitted with lines and arcs, in description order.
#include <cstddef>

#include "core/builder/fitting/fit_point_road.hpp"
#include "core/builder/stages.hpp"
#include "support/try.hpp"

namespace korvane::core {

BuildResult<void> fit_point_roads(MapBuilder& builder) {
  MapDescription& description = builder.description;
  const RoadStationIndex index = index_road_stations(description);
  for (std::size_t i = 0; i < description.roads.size(); ++i) {
    const RoadId road = description.roads[i].id;
    KORVANE_TRY(keep_going(builder));
    KORVANE_TRY(building(fit_point_road(description, index, road), road.text()));
  }
  return {};
}

}  // namespace korvane::core
