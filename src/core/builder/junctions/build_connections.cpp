// The junction-and-connection stage: described junctions entered, then every described
// connection, directly or through its junction.
#include <utility>
#include <vector>

#include "core/builder/junctions/connect_through_junction.hpp"
#include "core/builder/junctions/connecting_roads.hpp"
#include "core/builder/layout/lane_connections.hpp"
#include "core/builder/stages.hpp"
#include "core/ids/names.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

// Where traffic leaves a lane, and where it enters one.
End leaving_end(const Lane& lane) {
  return lane.direction == Direction::Forward ? End::End : End::Start;
}
End entering_end(const Lane& lane) {
  return lane.direction == Direction::Forward ? End::Start : End::End;
}

EditResult<Lane> resolve_lane(const Map& map, const LaneRef& ref) {
  LaneId id = lane_id(ref);
  const Lane* lane = map.lanes.get(id);
  if (!lane) return support::fail(MapEditError::no_such_lane(id.text()));
  return *lane;
}

}  // namespace

BuildResult<void> build_connections(MapBuilder& builder) {
  for (const JunctionSpec& spec : builder.description.junctions) {
    Junction junction{spec.id, spec.name, spec.incoming_roads, spec.connecting_roads,
                      spec.interchange};
    if (builder.map.junctions.insert(spec.id, std::move(junction))) {
      return support::fail(MapEditError::duplicate_identifier(spec.id.text()));
    }
  }
  // Connecting roads go into the map as this runs; the description's list is copied so the
  // walk does not depend on what a stage does to it.
  const std::vector<ConnectionSpec> connections = builder.description.connections;
  // Room for all that the walk may add: a movement through a junction adds a road, its one
  // lane and two connections; a direct one adds a connection.
  std::size_t through = 0;
  for (const ConnectionSpec& connection : connections) through += connection.junction ? 1 : 0;
  Map& map = builder.map;
  map.roads.reserve(map.roads.size() + through);
  map.lanes.reserve(map.lanes.size() + through);
  map.connections.reserve(map.connections.size() + connections.size() + through);
  builder.frames.reserve(builder.frames.size() + through);
  for (const ConnectionSpec& connection : connections) {
    KORVANE_TRY(keep_going(builder));
    // Lanes are copied out: a connecting road entered below may move the lane arena.
    KORVANE_TRY_ASSIGN(auto from, resolve_lane(builder.map, connection.from));
    KORVANE_TRY_ASSIGN(auto to, resolve_lane(builder.map, connection.to));
    if (!connection.junction) {
      KORVANE_TRY(building(add_lane_connection(builder, std::nullopt,
                                               {from.id, leaving_end(from)},
                                               {to.id, entering_end(to)}),
                           connection_id(std::nullopt, from.id, to.id).text()));
      continue;
    }
    const End from_end = connection.ends ? connection.ends->from : leaving_end(from);
    const End to_end = connection.ends ? connection.ends->to : entering_end(to);
    // A movement through a junction is built as its connecting road.
    KORVANE_TRY(building(
        connect_through_junction(builder, *connection.junction, from, from_end, to, to_end),
        connecting_road_id(*connection.junction, from.id, to.id).text()));
  }
  return {};
}

}  // namespace korvane::core
