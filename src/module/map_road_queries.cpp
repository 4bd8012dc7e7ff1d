// Road and lane inspection of the built map: road_ids, lane_ids, connections, successors,
// lane_centerline, and road_pavement. Each takes the map exclusively and builds it first.
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/keywords/keywords.hpp"
#include "core/map/lane_lines.hpp"
#include "core/map/map.hpp"
#include "core/map/queries.hpp"
#include "module/bind/bind.hpp"
#include "module/built_lookup.hpp"
#include "module/classes.hpp"
#include "module/map_receivers.hpp"

namespace korvane::module {

namespace {

// The map itself is not in these signatures. The bodies below name it as `const core::Map&`, so
// its Receiver runs ensure_built first and, when the build fails, returns that error without
// entering the body.
constexpr auto kRoadIds = bind::signature("road_ids");
constexpr auto kLaneIds = bind::signature("lane_ids");
constexpr auto kConnections = bind::signature("connections");
constexpr auto kSuccessors = bind::signature("successors", bind::arg<bind::Str>("lane"));
constexpr auto kLaneCenterline =
    bind::signature("lane_centerline", bind::arg<bind::Str>("lane"));
constexpr auto kRoadPavement = bind::signature("road_pavement", bind::arg<bind::Str>("road"));

// Reads the roads of the built map rather than those described, which is why generated junction
// connectors are in the list.
bind::PyResult road_ids(const core::Map& map) { return id_list(map.roads); }

bind::PyResult lane_ids(const core::Map& map) { return id_list(map.lanes); }

// An end of a connection is more than a lane, but the pairs keep only the lane of each end. The
// order within a pair matters: traffic goes from the first to the second.
bind::PyResult connections(const core::Map& map) {
  return bind::list(map.connections, [](const core::LaneConnection& connection) {
    return bind::tuple(connection.from.lane, connection.to.lane);
  });
}

// The connections leaving the lane, the text compared exactly; an unknown lane has none.
bind::PyResult successors(const core::Map& map, std::string lane) {
  // There is no built_element lookup here, unlike in lane_centerline, so a mistyped identifier
  // looks the same to the caller as a lane that ends without a way on.
  return bind::to_python(core::successors(map, core::LaneId(std::move(lane))));
}

// The lane's centre line in its direction of travel, sampled at the map's step. The lane's
// identifier is compared exactly: no prefix is put in front.
bind::PyResult lane_centerline(const core::Map& map, std::string lane) {
  // `lane` is copied into the LaneId, not moved, because the same call also passes the text
  // itself. Arguments are evaluated in no fixed order, so a move could leave that third argument
  // empty.
  KORVANE_TRY_ASSIGN(const core::Lane* found, built_element(map.lanes, core::LaneId(lane), lane));
  // The step comes from the built map's own metadata, not from the caller. Sampling can fail as
  // well as the lookup, and either error returns before a list is made.
  KORVANE_TRY_ASSIGN(const std::vector<core::Point3> points,
                     core::lane_centerline_vertices(*found,
                                                    map.metadata.sampling.max_segment_length));
  return bind::list(points, [](const core::Point3& point) {
    return bind::tuple(point.x, point.y, point.z);
  });
}

// The text goes to built_element as it is, without a core::RoadId around it as lane_centerline has
// for its lane. This is the lookup that takes "main" and "road/main" for the same road.
bind::PyResult road_pavement(const core::Map& map, std::string road) {
  KORVANE_TRY_ASSIGN(const core::Road* found, built_element(map.roads, road));
  // Each span holds from its station to the next one. Spans at 0 with asphalt and 120 with gravel
  // give (0.0, "asphalt") and (120.0, "gravel"): asphalt for the first 120 m, gravel from there
  // on. A road without spans gives an empty list, not an error.
  return bind::list(found->pavement.spans, [](const auto& span) {
    return bind::tuple(span.first, core::surface_word(span.second));
  });
}

}  // namespace

// Each Method ties a body to its signature at compile time, and `registered` at the end of the
// file takes its address. A new query needs all three: a signature, a Method and an entry in that
// list.
const bind::Method map_road_ids = bind::method<road_ids, kRoadIds>(
    bind::returns("list[str]"),
    "Identifiers of every road, including generated junction connectors.");
const bind::Method map_lane_ids = bind::method<lane_ids, kLaneIds>(
    bind::returns("list[str]"),
    "Identifiers of every lane.");
const bind::Method map_connections = bind::method<connections, kConnections>(
    bind::returns("list[tuple[str, str]]"),
    "Every movement in the map, as `(from_lane_id, to_lane_id)` pairs.");
const bind::Method map_successors = bind::method<successors, kSuccessors>(
    bind::returns("list[str]"),
    "Lanes reachable in one step from the given lane.\n\n"
    "`lane` is a lane identifier such as \"lane/main/0\" (from `lane_ids`, `connections` or\n"
    "a `LaneRef`'s `id`), compared exactly; a lane nothing leaves gives an empty list.");
const bind::Method map_lane_centerline = bind::method<lane_centerline, kLaneCenterline>(
    bind::returns("list[tuple[float, float, float]]"),
    "The vertices of a lane's centreline, in travel order.\n\n"
    "`lane` is a lane identifier as for `successors`; the points are `(x, y, z)` in metres,\n"
    "sampled at the map's `sampling` step, the first where traffic enters the lane.");
const bind::Method map_road_pavement = bind::method<road_pavement, kRoadPavement>(
    bind::returns("list[tuple[float, str]]"),
    "The road's pavement as `(station, surface)` pairs, each holding to the next; empty\n"
    "when nobody said.\n\n"
    "`road` is the road's identifier, with or without its \"road/\" prefix.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_road_ids, &map_lane_ids, &map_connections,
                                                 &map_successors, &map_lane_centerline,
                                                 &map_road_pavement});

}  // namespace korvane::module
