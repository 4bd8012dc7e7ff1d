// Road frames of the build: the stations every road is sampled at, and the joint nodes where
// linked road ends are given agreeing left vectors.
#pragma once

#include <span>
#include <vector>

#include "core/builder/map_builder.hpp"
#include "core/errors/geometry_error.hpp"
#include "core/description/map_description.hpp"
#include "core/geometry/point.hpp"
#include "core/map/road.hpp"

namespace korvane::core {

// Stations where something of the road starts, ends or changes, in the order collected
// (unsorted, possibly repeated): cross sections, structure spans, height knots, and the
// densified stretches of every lane whose width changes. Width stations off the road are
// left out (the sampling drops them); TooManyPoints when a stretch would put more stations on
// the road than a curve may have samples, NonFiniteCoordinate for a knot station that is not
// finite.
support::Result<std::vector<double>, GeometryError> collect_frame_stations(
    const MapDescription& description, const RoadEntry& road);

// As above, with the road's structure-span stations (from, to of each span, in structure
// order) already gathered.
support::Result<std::vector<double>, GeometryError> collect_frame_stations(
    const RoadEntry& road, std::span<const double> span_stations, double step);

// Road ends linked to each other without a junction, directly or through other members.
struct JointNode {
  std::vector<RoadEndpoint> members;

  friend bool operator==(const JointNode&, const JointNode&) = default;
};

// The nodes in the order they were made; a node merged into another is left empty.
std::vector<JointNode> collect_joint_nodes(const MapDescription& description);

// The unit tangent of the road's first sample (start) or last sample (end).
Point3 road_end_tangent(const MapBuilder& builder, const RoadEndpoint& end);

// Gives the end samples of every node's members one common left vector, signed by direction.
void agree_node_frames(MapBuilder& builder, const std::vector<JointNode>& nodes);

}  // namespace korvane::core
