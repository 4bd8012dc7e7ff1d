// The nodes of a SUMO network, made while the edges are built: one where a road's lane section
// starts inside the road ("n_{road}_s{k}"), one at a free road end or a joint of two road ends
// ("n_{road}_{start|end}"), and one per junction ("j_{junction}").
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/road.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// Registers the node under `id` unless the id is registered already, in which case the stored
// node stays as it is: the first registration fixes position, kind, flag and junction.
// Returns the id.
std::string add_node(SumoNetwork& network, std::string id, const core::Point3& position,
                     SumoNode::Kind kind, bool edge_priority,
                     std::optional<core::JunctionId> junction);

// The plain node "n_{road}_s{k}" where section k (below the section count) starts, on the
// reference line; a sampling error is the Geometry error.
support::Result<std::string, SumoError> section_node(SumoNetwork& network, const core::Road& road,
                                                     std::uint64_t k);

// The node at one end of a road, by the road's link there:
// - none: the dead end "n_{road}_{start|end}" at the reference line's end point;
// - another road's end: the plain joint named by the smaller of the two (name, end word)
//   pairs, halfway between the two end points (this end point when the other road is missing);
// - a junction: "j_{junction}" at the junction's meeting point (else this end point), a
//   traffic-light node when the junction is signalised, with edge priority when a
//   right-of-way rule leads into it. A meeting point outside the area the junction covers
//   (the convex hull of its connecting roads' lanes across their width and the approach
//   ends), as where two roads merge at a shallow angle and their lines meet far down one of
//   them, gives way to the middle of the approach ends: netconvert draws the junction's
//   outline out to its node, and would cut the lanes of the road it lies on short.
// With `approaches` (junction_approaches of the map), the meeting points and the approach ends
// are looked up there instead of worked out again.
struct JunctionApproaches;
std::string road_end_node(SumoNetwork& network, const core::Road& road, core::End end,
                          const JunctionApproaches* approaches = nullptr);

// Each junction's approaches, worked out once for the map's roads: the point where they meet
// (core::junction_centres), and where the roads outside any junction that are linked to it end
// there (the start before the end of each road, in road order).
struct JunctionApproaches {
  std::unordered_map<core::JunctionId, std::optional<core::Point3>> centres;
  std::unordered_map<core::JunctionId, std::vector<core::Point3>> ends;
};
JunctionApproaches junction_approaches(const core::Map& map);

}  // namespace korvane::sumo
