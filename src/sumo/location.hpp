// The attributes of the network's location element: "netOffset", "convBoundary",
// "origBoundary" and "projParameter", in that order.
//
// Stand-in until the files writer's location lands: it gives no attribute and never fails.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/map/map.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

using LocationAttributes = std::vector<std::pair<std::string, std::string>>;

// Fails with Georeference when the map's origin cannot be projected.
support::Result<LocationAttributes, SumoError> sumo_location(
    const core::Map& map, const std::map<std::string, SumoNode, std::less<>>& nodes,
    const std::vector<SumoEdge>& edges, const std::map<ConnectionKey, ConnectionSources>& connections);

}  // namespace korvane::sumo
