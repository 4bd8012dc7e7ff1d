// The nodes of a SUMO network, made while the edges are built: one where a road's lane section
// starts inside the road ("n_{road}_s{k}"), one at a free road end or a joint of two road ends
// ("n_{road}_{start|end}"), and one per junction ("j_{junction}"), or per place where a
// junction's roads end too far apart for one (junction_parts.hpp).
#pragma once

#include <optional>
#include <string>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/road.hpp"
#include "sumo/junction_parts.hpp"
#include "sumo/sumo_error.hpp"
#include "sumo/sumo_network.hpp"
#include "support/result.hpp"

namespace korvane::sumo {

// Two lane ends whose centres lie this close meet, metres: as the reader reads a file's lane
// links (a third of a lane, the decimetres a converter's rounding leaves). Road ends a file
// links that lie farther apart are read as they stand, and stay apart here.
inline constexpr double kLaneEndsMeet = 1.0;

// Whether two road ends meet: a lane of the one's section at that end ends within
// kLaneEndsMeet of a lane of the other's, or, where either has no lane there, their reference
// lines end that close. False when either road is not on the map.
bool road_ends_meet(const core::Map& map, const core::RoadEndpoint& a,
                    const core::RoadEndpoint& b);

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
// - none: the dead end "n_{road}_{start|end}" where its lanes end on the reference line
//   (lanes_end_point, node_mouths.hpp);
// - another road's end: the plain joint named by the smaller of the two (name, end word)
//   pairs, halfway between the two end points; where the two ends do not meet
//   (road_ends_meet: a file's link between ends apart, read as it stands, or one to a
//   road that is missing) and no movement of the map joins their lanes, this end's own node,
//   as an unlinked end's;
// - a junction: the node of the junction's part this end belongs to (junction_parts.hpp):
//   "j_{junction}" where the junction is one place, at the junction's meeting point (else this
//   end point), a traffic-light node when the junction is signalised, with edge priority when
//   a right-of-way rule leads into it. A meeting point outside the area the junction covers
//   (the convex hull of its connecting roads' lanes across their width and the approach
//   ends), as where two roads merging at a shallow angle meet far down one of them, gives way
//   to the middle of the approach ends: netconvert draws the junction's outline out to its
//   node, and would cut the lanes of the road it lies on short. An end that is no part of its
//   junction is a dead end of its own, as an unlinked end.
// With `parts` (junction_parts of the map), the junctions' parts are looked up there instead of
// worked out again.
std::string road_end_node(SumoNetwork& network, const core::Road& road, core::End end,
                          const JunctionParts* parts = nullptr);

}  // namespace korvane::sumo
