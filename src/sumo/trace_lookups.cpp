/*
 * Matches traffic lights to signal program links through the lanes they share. link_lanes gives
 * the lanes of a link, and one lane in common with a light is enough for a match. light_links
 * answers for one light and one program, carried_lights for the whole network in one pass over the
 * links.
 */
#include "sumo/trace_lookups.hpp"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sumo/governed_links.hpp"

namespace korvane::sumo {

std::set<ConnectionKey> light_links(const SignalProgram* program, const SumoNetwork& network,
                                    const core::ObjectId& light, bool own_lanes) {
  std::set<ConnectionKey> links;
  if (!program) return links;
  std::set<core::LaneId> lanes;
  if (own_lanes) {
    // A light the map does not hold, or one without a light_lanes entry below, leaves the lane set
    // empty, so no link matches.
    if (const core::MapObject* object = network.map.objects.get(light)) {
      lanes.insert(object->lanes.begin(), object->lanes.end());
    }
  } else if (const auto found = network.light_lanes.find(light); found != network.light_lanes.end()) {
    lanes = found->second;
  }
  for (const ConnectionKey& key : program->links) {
    const auto over = link_lanes(network, key);
    if (std::any_of(over.begin(), over.end(),
                    [&](const core::LaneId* lane) { return lanes.contains(*lane); })) {
      links.insert(key);
    }
  }
  return links;
}

std::set<core::ObjectId> carried_lights(const SumoNetwork& network) {
  // Each light filed under its lanes, so that every link is looked at once.
  std::unordered_map<core::LaneId, std::vector<const core::ObjectId*>> lights_of;
  // The index keeps pointers to the keys of light_lanes, so they hold only while that container
  // stays unchanged, as it does here.
  for (const auto& [light, lanes] : network.light_lanes) {
    for (const core::LaneId& lane : lanes) lights_of[lane].push_back(&light);
  }
  std::set<core::ObjectId> carried;
  for (const auto& [node, program] : network.programs) {
    for (const ConnectionKey& key : program.links) {
      for (const core::LaneId* lane : link_lanes(network, key)) {
        const auto found = lights_of.find(*lane);
        if (found == lights_of.end()) continue;
        // A light reached over several lanes or links is still kept once, since the result is a
        // set.
        for (const core::ObjectId* light : found->second) carried.insert(*light);
      }
    }
  }
  return carried;
}

void push_object_link(trace::ExportTrace& trace, const core::ObjectId& object,
                      std::string reference, std::string_view role) {
  trace.link(object, std::move(reference), trace::LinkRel::Merged, std::string(role));
}

}  // namespace korvane::sumo
