// The first stage of a SUMO network: the names, the export's settings, and the map's traffic
// lights and rules as lookups keyed by map ids. Reads no geometry and cannot fail;
// `build_sumo_edges` completes what this starts.
#pragma once

#include <optional>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// The junction a lane leads into: its road's junction for a lane inside one, else the
// junction its road's successor (forward lane) or predecessor (backward lane) names.
// Nothing for a lane or road the map does not hold, or an end linked to a road.
std::optional<core::JunctionId> lane_junction(const core::Map& map, const core::LaneId& lane);

// Records that the light governs the lane (whether or not the lane exists) and, when the lane
// leads into a junction, that the junction is signalised by the light.
void register_light(SumoNetwork& network, const core::ObjectId& light, const core::LaneId& lane);

// Names, settings, then in this order the light objects' lanes, the traffic-light rules, the
// right-of-way rules and the speed-limit rules.
SumoNetwork assemble_sumo_network(const core::Map& map,
                                  std::optional<double> curve_lateral_acceleration);

}  // namespace korvane::sumo
