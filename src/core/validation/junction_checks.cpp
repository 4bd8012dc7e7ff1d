/*
 * Checks the links between junctions and roads from both sides: one check takes the roads in each
 * junction's own lists, the other the roads reached through the lanes of its connections. The
 * second goes from connection to junction and from lane to road, then asks a lookup kept for that
 * one call whether the road is listed.
 */
#include "core/validation/junction_checks.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "support/format.hpp"

namespace korvane::core {

using I = ValidationIssue;
using support::format;

namespace {

bool holds(const std::vector<RoadId>& roads, const RoadId& road) {
  return std::find(roads.begin(), roads.end(), road) != roads.end();
}

// Junctions with up to this many roads are searched by scanning their lists.
constexpr std::size_t kScanLimit = 32;

// Whether a junction lists a road as incoming or connecting. Long lists are put in a hash set
// the first time they are asked about, so a junction of many movements stays linear.
class JunctionRoads {
 public:
  bool lists(const Junction& junction, const RoadId& road) {
    // The limit is on both lists together: 12 incoming and 20 connecting roads are still scanned,
    // and with one more road the set is used.
    if (junction.incoming_roads.size() + junction.connecting_roads.size() <= kScanLimit) {
      return holds(junction.incoming_roads, road) || holds(junction.connecting_roads, road);
    }
    // An empty set is added only if the junction has none yet, so its lists are copied once.
    auto [it, added] = sets_.try_emplace(&junction);
    if (added) {
      it->second.insert(junction.incoming_roads.begin(), junction.incoming_roads.end());
      it->second.insert(junction.connecting_roads.begin(), junction.connecting_roads.end());
    }
    return it->second.contains(road);
  }

 private:
  // Keyed by address, so the junctions must stay in place and unchanged while this object lives.
  std::unordered_map<const Junction*, std::unordered_set<RoadId>> sets_;
};

}  // namespace

void check_junction_roads(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const Junction& junction : map.junctions) {
    for (const auto* list : {&junction.incoming_roads, &junction.connecting_roads}) {
      for (const RoadId& road : *list) {
        if (!map.roads.contains(road)) issues.push_back(I::MissingRoad{junction.id.str(), road});
      }
    }
    for (const RoadId& id : junction.connecting_roads) {
      const Road* road = map.roads.get(id);
      // A road absent from the map is passed over here, since the loop above has reported it.
      if (road && (!road->junction || *road->junction != junction.id)) {
        issues.push_back(I::JunctionMismatch{
            junction.id,
            format("road {} is listed as a connector but does not belong to it", id)});
      }
    }
  }
}

void check_connection_roads(const Map& map, std::vector<ValidationIssue>& issues) {
  JunctionRoads roads;
  for (const LaneConnection& connection : map.connections) {
    if (!connection.junction) continue;
    const Junction* junction = map.junctions.get(*connection.junction);
    if (!junction) continue;
    // Each end is judged by itself, so two lanes on the same unlisted road give two issues.
    for (const LaneEndpoint* end : {&connection.from, &connection.to}) {
      const Lane* lane = map.lanes.get(end->lane);
      if (!lane) continue;
      if (!roads.lists(*junction, lane->road)) {
        issues.push_back(I::JunctionMismatch{
            junction->id, format("connection {} uses road {}, which the junction does not list",
                                 connection.id, lane->road)});
      }
    }
  }
}

}  // namespace korvane::core
