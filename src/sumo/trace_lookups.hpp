// What the SUMO trace and warnings ask of a finished network: the program links a traffic
// light governs, the lights that govern any, and how a map object's trace link is appended.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "core/ids/id.hpp"
#include "sumo/sumo_network.hpp"
#include "trace/export_trace.hpp"

namespace korvane::sumo {

// The links of the program (none: the empty set) that start on a lane the light governs or
// pass over one of its junction lanes. The lanes are the light object's own with `own_lanes`,
// else the network's light_lanes entry for it.
std::set<ConnectionKey> light_links(const SignalProgram* program, const SumoNetwork& network,
                                    const core::ObjectId& light, bool own_lanes);

// The traffic lights that govern a link of some program (light_links with the network's
// light_lanes): the rest, at a road end no movement leaves, a dead end or on lanes into no
// junction, signal nothing in SUMO.
std::set<core::ObjectId> carried_lights(const SumoNetwork& network);

// Appends (the object, the reference, merged, the role) to the trace.
void push_object_link(trace::ExportTrace& trace, const core::ObjectId& object,
                      std::string reference, std::string_view role);

}  // namespace korvane::sumo
