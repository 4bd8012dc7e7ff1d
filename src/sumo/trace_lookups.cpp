#include "sumo/trace_lookups.hpp"

#include <algorithm>
#include <utility>

namespace korvane::sumo {

std::set<ConnectionKey> light_links(const SignalProgram* program, const SumoNetwork& network,
                                    const core::ObjectId& light, bool own_lanes) {
  std::set<ConnectionKey> links;
  if (!program) return links;
  std::set<core::LaneId> lanes;
  if (own_lanes) {
    if (const core::MapObject* object = network.map.objects.get(light)) {
      lanes.insert(object->lanes.begin(), object->lanes.end());
    }
  } else if (const auto found = network.light_lanes.find(light); found != network.light_lanes.end()) {
    lanes = found->second;
  }
  for (const ConnectionKey& key : program->links) {
    // The lanes of short sections merged into the lane the link leaves count as that lane.
    const SumoLane& from = network.edges[key.from_edge].lanes[key.from_lane];
    bool taken = lanes.contains(from.lane) ||
                 std::any_of(from.merged.begin(), from.merged.end(),
                             [&](const core::LaneId& lane) { return lanes.contains(lane); });
    if (!taken) {
      const auto sources = network.connections.find(key);
      KORVANE_ASSERT(sources != network.connections.end(), "a program link is a connection");
      const auto& via = sources->second.via_lanes;
      taken = std::any_of(via.begin(), via.end(),
                          [&](const core::LaneId& lane) { return lanes.contains(lane); });
    }
    if (taken) links.insert(key);
  }
  return links;
}

void push_object_link(trace::ExportTrace& trace, const core::ObjectId& object,
                      std::string reference, std::string_view role) {
  trace.link(object, std::move(reference), trace::LinkRel::Merged, std::string(role));
}

}  // namespace korvane::sumo
