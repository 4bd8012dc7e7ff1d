// The junction-and-connection stage: described junctions entered, then every described
// connection, directly or through its junction.
#include <algorithm>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "core/builder/junctions/connect_through_junction.hpp"
#include "core/builder/junctions/connecting_roads.hpp"
#include "core/builder/layout/lane_connections.hpp"
#include "core/builder/stages.hpp"
#include "core/ids/names.hpp"
#include "support/page_containers.hpp"
#include "support/threads.hpp"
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

// One connection of a block: its lanes as the map held them when the block began, the ends
// it joins, and the connecting road laid out for a movement through a junction.
struct Step {
  const ConnectionSpec* connection;
  const Lane* from;
  const Lane* to;
  End from_end;
  End to_end;
  bool repeated;  // a movement met before: the first one stands
  RoadId road_id;  // a movement's connecting road
  std::optional<EditResult<ConnectingRoad>> road;
};

// Two lists of connections walked as one, the first before the second.
struct ConnectionList {
  std::span<const ConnectionSpec> first;
  std::span<const ConnectionSpec> second;

  std::size_t size() const { return first.size() + second.size(); }
  const ConnectionSpec& operator[](std::size_t i) const {
    return i < first.size() ? first[i] : second[i - first.size()];
  }
};

// Connections laid out between two asks of the caller's check.
constexpr std::size_t kConnectionBlock = 1024;

// The identifiers a connection's walk looks up and makes, which follow from its description
// alone: its lanes and, for a movement through a junction, its connecting road and the
// connection onto that road's lane.
struct WalkIds {
  LaneId from;
  LaneId to;
  RoadId road;
  ConnectionId into;
};

WalkIds walk_ids(const ConnectionSpec& connection) {
  WalkIds ids{lane_id(connection.from), lane_id(connection.to), {}, {}};
  if (connection.junction) {
    ids.road = connecting_road_id(*connection.junction, ids.from, ids.to);
    ids.into = connection_id(*connection.junction, ids.from, lane_id(ids.road, 0));
  }
  return ids;
}

}  // namespace

BuildResult<void> build_connections(MapBuilder& builder) {
  for (const JunctionSpec& spec : builder.description->junctions) {
    Junction junction{spec.id, spec.name, spec.incoming_roads, spec.connecting_roads,
                      spec.interchange};
    if (builder.map.junctions.insert(spec.id, std::move(junction))) {
      return support::fail(MapEditError::duplicate_identifier(spec.id.text()));
    }
  }
  // The described connections, then the corner stage's: neither list changes as this runs.
  const ConnectionList connections{builder.description->connections, builder.corner_connections};
  // Room for all that the walk may add: a movement through a junction adds a road, its one
  // lane and two connections; a direct one adds a connection.
  std::size_t through = 0;
  for (std::size_t i = 0; i < connections.size(); ++i) {
    through += connections[i].junction ? 1 : 0;
  }
  Map& map = builder.map;
  map.roads.reserve(map.roads.size() + through);
  map.lanes.reserve(map.lanes.size() + through);
  map.connections.reserve(map.connections.size() + connections.size() + through);
  // A connecting road's end frames are read again only when a described connection names one
  // of its lanes (a lane reference names its road's text without "road/"), its section layouts
  // only when a crosswalk crosses it: the builder keeps them for those roads alone.
  support::PageHashSet<std::string_view> named_roads;
  for (std::size_t i = 0; i < connections.size(); ++i) {
    named_roads.insert(road_short_name(connections[i].from.road));
    named_roads.insert(road_short_name(connections[i].to.road));
  }
  support::PageHashSet<RoadId> crossed_roads;
  for (const ObjectEntry& entry : builder.description->objects) {
    if (const auto* across = std::get_if<ObjectAcrossRoad>(&entry.spec)) {
      crossed_roads.insert(across->road);
    }
  }
  // Movements are laid out on several threads a block at a time (laying out reads the map
  // and the builder only) and entered in the order of the list, so the map, and the first
  // failure, are those of one walk. A block ends before a connection whose lanes are not
  // on the map yet (one may be a connecting road of that block): it starts the next.
  // The identifiers of the block's connections are made on several threads before the walk
  // looks them up; those past where a block ends are made again for the next.
  support::PageVector<Step> steps;
  support::PageVector<WalkIds> ids;
  std::unordered_set<ConnectionId> movements;
  std::size_t next = 0;
  while (next < connections.size()) {
    KORVANE_TRY(keep_going(builder));
    steps.clear();
    movements.clear();
    const std::size_t first = next;
    ids.resize(std::min(kConnectionBlock, connections.size() - first));
    support::run_parallel(ids.size(),
                          [&](std::size_t i) { ids[i] = walk_ids(connections[first + i]); });
    while (next < connections.size() && steps.size() < kConnectionBlock) {
      const ConnectionSpec& connection = connections[next];
      WalkIds& walk = ids[next - first];
      const Lane* from = builder.map.lanes.get(walk.from);
      const Lane* to = builder.map.lanes.get(walk.to);
      if (from == nullptr || to == nullptr) {
        if (!steps.empty()) break;
        // The first of its block: its lanes are missing for good.
        KORVANE_TRY(resolve_lane(builder.map, connection.from));
        KORVANE_TRY(resolve_lane(builder.map, connection.to));
      }
      Step step{&connection, from, to, leaving_end(*from), entering_end(*to), false, {}, {}};
      if (connection.junction) {
        if (connection.ends) {
          step.from_end = connection.ends->from;
          step.to_end = connection.ends->to;
        }
        step.road_id = std::move(walk.road);
        // The same movement met again (described twice, or described and then a corner) is
        // the first one, as a repeated direct connection is.
        step.repeated = builder.map.connections.contains(walk.into) ||
                        !movements.insert(std::move(walk.into)).second;
      }
      steps.push_back(step);
      ++next;
    }
    const MapBuilder& reading = builder;
    support::run_parallel(steps.size(), [&](std::size_t i) {
      Step& step = steps[i];
      if (!step.connection->junction || step.repeated) return;
      step.road.emplace(lay_out_connecting_road(reading, *step.connection->junction, step.road_id,
                                                *step.from, step.from_end, *step.to,
                                                step.to_end));
    });
    // Entering moves the lane arena: the steps' lanes are not read from here on.
    for (Step& step : steps) {
      const LaneEndpoint from{step.from->id, step.from_end};
      const LaneEndpoint to{step.to->id, step.to_end};
      const std::optional<JunctionId>& junction = step.connection->junction;
      if (!junction) {
        KORVANE_TRY(building(add_lane_connection(builder, std::nullopt, from, to),
                             connection_id(std::nullopt, from.lane, to.lane).text()));
        continue;
      }
      if (step.repeated) continue;
      // A movement through a junction is built as its connecting road.
      const std::string_view element = step.road_id.text();
      KORVANE_TRY_ASSIGN(auto road, building(std::move(*step.road), element));
      const ConnectingRoadUse use{named_roads.contains(road_short_name(step.road_id)),
                                  crossed_roads.contains(step.road_id)};
      KORVANE_TRY(building(
          enter_connecting_road(builder, *junction, from, to, std::move(road), use), element));
    }
  }
  // No later stage reads the roads' frames: they go now, before the objects are made.
  decltype(builder.frames)().swap(builder.frames);
  return {};
}

}  // namespace korvane::core
