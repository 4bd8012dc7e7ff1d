/*
 * Finds pairs of movements from one approach whose paths cross inside a junction, and reports them
 * in a single warning. The lane connections are first turned into a successor table;
 * movement_through then follows it from each connector an approach lane enters, until the way
 * leaves the junction. The movements are grouped by junction, road and direction, and only pairs
 * within a group are compared.
 */
#include "sumo/warnings/crossing_movements.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/geometry/rings.hpp"
#include "core/map/lane_lines.hpp"
#include "sumo/connection_registry.hpp"
#include "sumo/warnings/warning_text.hpp"
#include "sumo/written_lanes.hpp"
#include "support/format.hpp"

namespace korvane::sumo {

namespace {

using Successors = std::unordered_map<core::LaneId, std::vector<core::LaneId>>;

// A lane vehicles drive on outside a junction.
bool approach_lane(const core::Map& map, const core::Lane& lane) {
  return written_lane_type(lane.lane_type) && lane.lane_type != core::LaneType::Sidewalk &&
         !junction_lane(map, lane.id);
}

struct Movement {
  core::LaneId from;
  core::LaneId to;
  std::vector<core::PlanPoint> path;
  // Bounding box of the path, filled only once the path is complete; paths_cross relies on it to
  // reject distant pairs cheaply.
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

// The movement from `from` that enters the junction on `connector`: its first way on over
// connector lanes to a lane outside the junction, the centre lines of the connectors as its
// path. Nothing when the way ends inside, or a centre line cannot be sampled.
std::optional<Movement> movement_through(const core::Map& map, const Successors& successors,
                                         const core::LaneId& from, const core::Lane& connector) {
  const double step = map.metadata.sampling.max_segment_length;
  Movement movement{from, {}, {}};
  // Connectors already followed are not entered again, so a ring of connectors cannot keep the
  // loop running.
  std::unordered_set<core::LaneId> passed;
  const core::Lane* lane = &connector;
  while (lane != nullptr) {
    passed.insert(lane->id);
    auto centre = core::lane_centerline_along_travel(*lane, step);
    if (!centre) return std::nullopt;
    for (const core::Point3& p : centre.value()) movement.path.push_back({p.x, p.y});
    const auto next = successors.find(lane->id);
    // Cleared before the successors are looked at: the walk goes on only if one of them is a
    // connector not yet passed.
    lane = nullptr;
    if (next == successors.end()) break;
    // The first usable successor in connection order decides, with no way back: where a connector
    // forks, the other branches are not followed from here.
    for (const core::LaneId& id : next->second) {
      const core::Lane* found = map.lanes.get(id);
      if (found == nullptr) continue;
      if (junction_lane(map, id)) {
        if (passed.contains(id)) continue;
        lane = found;
        break;
      }
      if (approach_lane(map, *found)) {
        movement.to = id;
        break;
      }
    }
  }
  // An empty target means that the way ended inside the junction; a path of fewer than two points
  // has no segment that could cross another.
  if (movement.to.empty() || movement.path.size() < 2) return std::nullopt;
  movement.min_x = movement.max_x = movement.path.front().x;
  movement.min_y = movement.max_y = movement.path.front().y;
  for (const core::PlanPoint& p : movement.path) {
    movement.min_x = std::min(movement.min_x, p.x);
    movement.max_x = std::max(movement.max_x, p.x);
    movement.min_y = std::min(movement.min_y, p.y);
    movement.max_y = std::max(movement.max_y, p.y);
  }
  return movement;
}

bool paths_cross(const Movement& a, const Movement& b) {
  // The comparisons are strict, so boxes that merely touch still go on to the exact test.
  if (a.max_x < b.min_x || b.max_x < a.min_x || a.max_y < b.min_y || b.max_y < a.min_y) {
    return false;
  }
  return core::polylines_cross(a.path, b.path);
}

// An approach: the junction, the road and the direction its lanes run in.
using ApproachKey = std::tuple<core::JunctionId, core::RoadId, core::Direction>;

}  // namespace

std::vector<std::string> crossing_movement_warnings(const core::Map& map) {
  Successors successors;
  for (const core::LaneConnection& connection : map.connections) {
    successors[connection.from.lane].push_back(connection.to.lane);
  }
  // The ordered map makes the items come out sorted by junction, then road, then direction.
  std::map<ApproachKey, std::vector<Movement>> approaches;
  for (const core::Lane& lane : map.lanes) {
    if (!approach_lane(map, lane)) continue;
    const auto next = successors.find(lane.id);
    if (next == successors.end()) continue;
    // A lane gives one movement for each connector it enters, so a lane with a left and a straight
    // connector appears twice in its group.
    for (const core::LaneId& id : next->second) {
      const core::Lane* connector = map.lanes.get(id);
      if (connector == nullptr || !junction_lane(map, id)) continue;
      std::optional<Movement> movement = movement_through(map, successors, lane.id, *connector);
      if (!movement) continue;
      // Dereferences the connector's road and its junction unchecked, which rests on the
      // junction_lane test above.
      const core::JunctionId& junction = *map.roads.get(connector->road)->junction;
      approaches[{junction, lane.road, lane.direction}].push_back(std::move(*movement));
    }
  }
  std::vector<std::string> items;
  for (const auto& [key, movements] : approaches) {
    for (std::size_t i = 0; i < movements.size(); ++i) {
      // Starting at i + 1 takes each pair once: three movements are compared as 0-1, 0-2 and 1-2.
      for (std::size_t j = i + 1; j < movements.size(); ++j) {
        const Movement& a = movements[i];
        const Movement& b = movements[j];
        // Movements that share their first lane split from it, and those that share their last
        // lane join there, so neither kind counts as a crossing.
        if (a.from == b.from || a.to == b.to || !paths_cross(a, b)) continue;
        items.push_back(support::format("{}: {} > {} crosses {} > {}", std::get<0>(key), a.from,
                                        a.to, b.from, b.to));
      }
    }
  }
  if (items.empty()) return {};
  return {support::format(
      "a SUMO vehicle keeps to its movement's path across a junction, so where movements from "
      "different lanes of one approach cross each other inside the junction, vehicles side by "
      "side at the stop line meet where they cross: netconvert may warn of intersecting turns, "
      "and SUMO may lock up there; the movements that cross, by junction: {}",
      joined_list(items))};
}

}  // namespace korvane::sumo
