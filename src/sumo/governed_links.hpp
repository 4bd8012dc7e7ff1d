// Which links of the network each traffic light governs, and so which signalised nodes must
// run one program. A light governs a link that leaves one of its lanes (or a lane of a short
// section merged into that lane's edge) or passes over one of its lanes inside a junction; its
// lanes are its own, and those of the rules that name it (SumoNetwork::light_lanes) where no
// light stands on the link's lanes. A light
// shows one colour at a time, so every node at which it governs a link runs one program with
// the others: the nodes are joined into program groups, transitively (a light over nodes a and
// b and another over b and c put all three in one group), and so are the nodes a junction is
// written as (junction_parts.hpp).
//
//   for (const ProgramGroup& group : program_groups(network)) ...  // group.nodes, group.lights
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ids/id.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// The lanes the link counts as leaving or passing over: the lane it leaves, the lanes of short
// sections merged into that one, and the lanes inside the junction it passes over.
std::vector<const core::LaneId*> link_lanes(const SumoNetwork& network, const ConnectionKey& key);

// The links among `links` each light governs, by light; lights governing none are left out.
// A link is governed by the lights standing on a lane it leaves or passes over, or where none
// does, by those whose rules name such a lane: a rule naming every light and lane of a
// junction (a file's controller) leaves each light its own lanes.
std::map<core::ObjectId, std::set<ConnectionKey>> governed_links(
    const SumoNetwork& network, const std::vector<ConnectionKey>& links);

// Signalised nodes that run one program: `nodes` in id order, each with the links entering it
// in key order; `lights` every light governing links of theirs, with those links.
struct ProgramGroup {
  std::vector<std::pair<std::string, std::vector<ConnectionKey>>> nodes;
  std::map<core::ObjectId, std::set<ConnectionKey>> lights;
};

// The groups of the traffic-light nodes that have links, in the order of their first node's
// id.
std::vector<ProgramGroup> program_groups(const SumoNetwork& network);

}  // namespace korvane::sumo
