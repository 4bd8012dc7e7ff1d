// The attributes of the network's location element: "netOffset", "convBoundary",
// "origBoundary" and "projParameter", in that order. The network's coordinates are the map's
// plan coordinates; the projection ties them to the globe horizontally only.
//
// Every node, then every edge's shape and lanes' shapes in edge order, then every via shape in
// key order is projected back to latitude and longitude once: on a read map's own grid when it
// has one; else the transverse Mercator centred on the origin (scaled to the origin's
// altitude) for a `local_cartesian` or `mgrs` map, the origin's UTM zone for a `utm` one. The
// boxes ignore NaN coordinates; without a point the plan box is all zeros and the geographic
// one the origin.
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
