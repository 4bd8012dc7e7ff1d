// Road and lane inspection of the built map: road_ids, lane_ids, connections, successors,
// lane_centerline, and road_pavement. Each takes the map exclusively and builds it first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>
#include <utility>

#include "core/map/lane_lines.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/keywords/keywords.hpp"
#include "core/map/map.hpp"
#include "core/map/queries.hpp"
#include "module/bind/bind.hpp"
#include "module/built_lookup.hpp"
#include "module/errors.hpp"
#include "module/map_build.hpp"
#include "module/map_state.hpp"

namespace korvane::module {

namespace {

constexpr auto kRoadIds = bind::signature("road_ids");
constexpr auto kLaneIds = bind::signature("lane_ids");
constexpr auto kConnections = bind::signature("connections");
constexpr auto kSuccessors = bind::signature("successors", bind::arg<bind::Str>("lane"));
constexpr auto kLaneCenterline =
    bind::signature("lane_centerline", bind::arg<bind::Str>("lane"));
constexpr auto kRoadPavement = bind::signature("road_pavement", bind::arg<bind::Str>("road"));

bind::PyResult road_ids(MapState& map) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  return id_list(built.value()->roads);
}

bind::PyResult lane_ids(MapState& map) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  return id_list(built.value()->lanes);
}

bind::PyResult connections(MapState& map) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  return bind::list(built.value()->connections, [](const core::LaneConnection& connection) {
    return bind::tuple(connection.from.lane, connection.to.lane);
  });
}

// The connections leaving the lane, the text compared exactly; an unknown lane has none.
bind::PyResult successors(MapState& map, std::string lane) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  return bind::to_python(core::successors(*built.value(), core::LaneId(std::move(lane))));
}

// The vertices with every stretch longer than `step` in plan cut into equal steps no longer
// than it, a point within 1e-9 m of the one before dropped. The built centre line of a
// straight lane holds only its two ends; this gives it a vertex at least every `step`
// metres, as along a curve. More than the kernels' point cap is TooManyPoints.
support::Result<std::vector<core::Point3>, core::GeometryError> no_step_longer_than(
    const std::vector<core::Point3>& vertices, double step) {
  std::vector<core::Point3> out;
  if (vertices.empty()) return out;
  out.reserve(vertices.size());
  out.push_back(vertices.front());
  double total = 1;
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    const core::Point3& a = vertices[i - 1];
    const core::Point3& b = vertices[i];
    const double pieces = std::max(1.0, std::ceil(core::plan_distance(a, b) / step));
    total += pieces;
    if (!(total <= static_cast<double>(core::kMaxCurvePoints))) {
      const double asked = std::min(total, 1.8e19);
      return support::fail(core::GeometryError::too_many_points(
          std::isnan(asked) ? UINT64_MAX : static_cast<std::uint64_t>(asked)));
    }
    const auto n = static_cast<std::uint64_t>(pieces);
    for (std::uint64_t k = 1; k <= n; ++k) {
      const core::Point3 p =
          k == n ? b : a + (b - a) * (static_cast<double>(k) / static_cast<double>(n));
      if (core::distance(out.back(), p) < core::kPointEpsilon) continue;
      out.push_back(p);
    }
  }
  return out;
}

// The lane's centre line in its direction of travel, sampled at the map's step.
bind::PyResult lane_centerline(MapState& map, std::string lane) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  const core::Map& built_map = *built.value();
  // The lane's identifier is compared exactly: no prefix is put in front.
  auto found = built_element(built_map.lanes, core::LaneId(lane), lane);
  if (!found) return support::fail(std::move(found).error());
  const double step = built_map.metadata.sampling.max_segment_length;
  auto lines = core::lane_centerline(*found.value(), step);
  if (!lines) return support::fail(bind::exception(lines.error()));
  auto polyline = core::Curve::to_polyline(lines.value().centre, step);
  if (!polyline) return support::fail(bind::exception(polyline.error()));
  auto points = no_step_longer_than(polyline.value().points, step);
  if (!points) return support::fail(bind::exception(points.error()));
  return bind::list(points.value(), [](const core::Point3& point) {
    return bind::tuple(point.x, point.y, point.z);
  });
}

bind::PyResult road_pavement(MapState& map, std::string road) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  auto found = built_element(built.value()->roads, road);
  if (!found) return support::fail(std::move(found).error());
  return bind::list(found.value()->pavement.spans, [](const auto& span) {
    return bind::tuple(span.first, core::surface_word(span.second));
  });
}

}  // namespace

extern const bind::Method map_road_ids = bind::method<road_ids, kRoadIds>(
    "Identifiers of every road, including generated junction connectors.");
extern const bind::Method map_lane_ids =
    bind::method<lane_ids, kLaneIds>("Identifiers of every lane.");
extern const bind::Method map_connections = bind::method<connections, kConnections>(
    "Every movement in the map, as `(from_lane_id, to_lane_id)` pairs.");
extern const bind::Method map_successors = bind::method<successors, kSuccessors>(
    "Lanes reachable in one step from the given lane.\n\n"
    "`lane` is a lane identifier such as \"lane/main/0\" (from `lane_ids`, `connections` or\n"
    "a `LaneRef`'s `id`), compared exactly; a lane nothing leaves gives an empty list.");
extern const bind::Method map_lane_centerline = bind::method<lane_centerline, kLaneCenterline>(
    "The vertices of a lane's centreline, in travel order.\n\n"
    "`lane` is a lane identifier as for `successors`; the points are `(x, y, z)` in metres,\n"
    "sampled at the map's `sampling` step, the first where traffic enters the lane.");
extern const bind::Method map_road_pavement = bind::method<road_pavement, kRoadPavement>(
    "The road's pavement as `(station, surface)` pairs, each holding to the next; empty\n"
    "when nobody said.\n\n"
    "`road` is the road's identifier, with or without its \"road/\" prefix.");

}  // namespace korvane::module
