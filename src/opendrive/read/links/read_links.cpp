#include "opendrive/read/links/read_links.hpp"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "opendrive/read/context/element_places.hpp"
#include "opendrive/read/context/left_out_roads.hpp"
#include "opendrive/read/links/lane_links.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::opendrive {

namespace {

// Each road inside a junction is one of its connecting roads; a junction the document does
// not describe is made empty for it.
void add_connecting_roads(ReadContext& context) {
  for (const core::Road& road : context.map.roads) {
    if (!road.junction) continue;
    core::Junction* junction = context.map.junctions.get_mut(*road.junction);
    if (junction == nullptr) {
      core::Junction made;
      made.id = *road.junction;
      context.map.junctions.insert(*road.junction, std::move(made));
      junction = context.map.junctions.get_mut(*road.junction);
    }
    junction->connecting_roads.push_back(road.id);
  }
}

// A movement of a junction that runs from or into a road the junction does not list (a
// connecting road linked to a road that does not name the junction back) makes that road
// one of its incoming roads: the junction is entered there.
void add_roads_of_movements(ReadContext& context) {
  std::vector<std::pair<core::JunctionId, core::RoadId>> entered;
  for (const core::LaneConnection& connection : context.map.connections) {
    if (!connection.junction) continue;
    for (const core::LaneEndpoint* end : {&connection.from, &connection.to}) {
      const core::Lane* lane = context.map.lanes.get(end->lane);
      const core::Road* road = lane ? context.map.roads.get(lane->road) : nullptr;
      if (road == nullptr || road->junction == connection.junction) continue;
      entered.emplace_back(*connection.junction, road->id);
    }
  }
  for (const auto& [junction, road] : entered) add_incoming_road(context, junction, road);
}

// A road left out takes the links that lead to it along: they lead nowhere.
void unlink_left_out_roads(ReadContext& context) {
  if (context.left_out_roads.empty()) return;
  const ElementPlaces places(context);
  for (std::size_t i = 0; i < context.map.roads.size(); ++i) {
    core::Road& road = context.map.roads[i];
    for (std::optional<core::LinkTarget>* link : {&road.link.predecessor, &road.link.successor}) {
      const auto* end = *link ? std::get_if<core::RoadEndpoint>(&**link) : nullptr;
      if (end == nullptr || !context.left_out_roads.contains(end->road)) continue;
      FilePlace place = places.road(road.id);
      place.element += support::format(", to road {}", places.road_id(end->road));
      context.warnings.note_str(
          "{n} road {link leads|links lead} to a road that is left out, and {is|are} read as "
          "leading nowhere",
          std::move(place));
      link->reset();
    }
  }
}

}  // namespace

support::Result<void, OpenDriveReadError> read_links(ReadContext& context) {
  if (context.map.roads.empty() && !context.left_out_roads.empty()) {
    return support::fail(nothing_left(context));
  }
  unlink_left_out_roads(context);
  add_connecting_roads(context);
  SeenMovements seen;
  KORVANE_TRY(read_lane_links(context, seen));
  KORVANE_TRY(read_junction_connections(context, seen));
  add_linked_incoming_roads(context);
  add_roads_of_movements(context);
  return {};
}

}  // namespace korvane::opendrive
