// Small questions the plain OSM export asks of the map: at which end a road meets a junction,
// which one point stands for a map object, and where a node goes in a way's node list.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/object.hpp"
#include "core/map/road.hpp"
#include "osm/osm_builder.hpp"

namespace korvane::osm {

// Start when the road's predecessor is the junction, else End when its successor is, else
// nothing; links to roads never match.
std::optional<core::End> road_end_at_junction(const core::Road& road,
                                              const core::JunctionId& junction);

// A point object's point; a line's chord midpoint (halfway between its first and last
// points); a band's point halfway between the chord midpoints of its two sides.
core::Point3 object_anchor(const core::MapObject& object);

// How many nodes from the front have (P - a) · (b - a) in plan below `limit`: the walk stops
// at the first that does not (a product that is not a number stops it too). Every node must
// have a position.
std::size_t count_nodes_before(std::span<const OsmId> nodes, const NodePositions& positions,
                               const core::Point3& a, const core::Point3& b, double limit);

}  // namespace korvane::osm
