/*
 * Picks and trims the routes a vehicle drives, leaving out lanes too short to count. The default
 * route is searched in map order: from each candidate lane a walk follows the first connection
 * onwards until it meets a lane long enough to drive. The first success is handed to
 * driven_route_from, which follows lane_route and filters it; if no walk succeeds, the refusal
 * lists the lanes tried.
 */
#include "core/map/driven_route.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "core/map/junction.hpp"
#include "core/map/queries.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

// The most lanes a refusal names one by one; the rest are counted.
constexpr std::size_t kNamedLanes = 8;

bool starts_a_route(const Map& map, const Lane& lane) {
  if (lane.lane_type != LaneType::Driving && lane.lane_type != LaneType::Biking) return false;
  const Road* road = map.roads.get(lane.road);
  return road != nullptr && !road->junction;
}

}  // namespace

double driven_length(const Lane& lane) {
  // Absolute, so the order in which the two stations are stored does not matter.
  return std::fabs(lane.station_range.second - lane.station_range.first);
}

std::vector<LaneId> driven_lanes(const Map& map, const std::vector<LaneId>& route) {
  std::vector<LaneId> driven;
  driven.reserve(route.size());
  for (const LaneId& id : route) {
    const Lane* lane = map.lanes.get(id);
    if (lane == nullptr || driven_length(*lane) >= kShortestDriven) driven.push_back(id);
  }
  return driven;
}

std::vector<LaneId> driven_route_from(const Map& map, const LaneId& start) {
  return driven_lanes(map, lane_route(map, start));
}

support::Result<std::vector<LaneId>, std::string> default_driven_route(const Map& map) {
  // The first connection leaving each lane, as lane_route follows them, found once for every
  // lane tried; and the lanes already known to lead only to lanes shorter than
  // kShortestDriven, where a later walk stops.
  std::unordered_map<LaneId, const LaneId*> first_next;
  first_next.reserve(map.connections.size());
  for (const LaneConnection& connection : map.connections) {
    // try_emplace keeps the first connection in map order and ignores later ones from the same
    // lane. The stored pointers point into map.connections, which must stay unchanged during the
    // search.
    first_next.try_emplace(connection.from.lane, &connection.to.lane);
  }
  std::unordered_set<LaneId> leads_nowhere;
  std::vector<const Lane*> tried;
  for (const Lane& lane : map.lanes) {
    if (!starts_a_route(map, lane)) continue;
    tried.push_back(&lane);
    std::vector<LaneId> walked;
    std::unordered_set<LaneId> seen;
    bool driven = false;
    for (const Lane* at = &lane; at != nullptr;) {
      // Stops at a lane an earlier walk ruled out, and at one this walk has already visited,
      // without which a ring of short lanes would never end.
      if (leads_nowhere.contains(at->id) || !seen.insert(at->id).second) break;
      walked.push_back(at->id);
      // Each lane is measured by itself, as in driven_lanes; lengths are not added up. With lanes
      // of 0.0004 m and 30 m, the walk succeeds at the second.
      if (driven_length(*at) >= kShortestDriven) {
        driven = true;
        break;
      }
      const auto next = first_next.find(at->id);
      at = next == first_next.end() ? nullptr : map.lanes.get(*next->second);
    }
    if (driven) return driven_route_from(map, lane.id);
    // Every lane on a failed walk fails as a start too, so no lane is walked through twice however
    // many candidates share a tail.
    leads_nowhere.insert(walked.begin(), walked.end());
  }
  if (tried.empty()) return support::fail(std::string("the map has no drivable lane outside a junction"));
  std::string named;
  for (std::size_t k = 0; k < std::min(tried.size(), kNamedLanes); ++k) {
    double length = 0;
    for (const LaneId& id : lane_route(map, tried[k]->id)) {
      // A lane the map lacks adds nothing to the length.
      if (const Lane* lane = map.lanes.get(id)) length += driven_length(*lane);
    }
    // To the nanometre: the routes named run a millimetre or less.
    named += support::format("{}{} ({} m)", k == 0 ? "" : ", ", tried[k]->id,
                             std::round(length * 1e9) / 1e9);
  }
  // With 11 lanes tried, 8 are named and the text ends in "and 3 more".
  if (tried.size() > kNamedLanes) {
    named += support::format(" and {} more", tried.size() - kNamedLanes);
  }
  return support::fail(support::format(
      "the route is shorter than one segment: every route from the map's driving lanes outside "
      "a junction runs less than {} m along its roads (a lane that short is passed over): {}",
      kShortestDriven, named));
}

}  // namespace korvane::core
