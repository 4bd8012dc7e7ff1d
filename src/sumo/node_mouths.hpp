// The mouths of a node's edges and the rings drawn round them: what the outlines of junctions'
// nodes (node_shapes.hpp) and of the other nodes (joint_shapes.hpp) are made of.
//
// A mouth is an edge's end drawn across its lanes' full width (through the ends of its first
// and last lanes, widened by their half widths), set kMouthInset into its road, so that each
// lane's line crosses an outline drawn through it just before its end and netconvert cuts the
// lane there: a lane ending exactly on the outline might be taken as stopping short of it and
// drawn on across the node to its far side.
//
//   two 3.5 m lanes ending at x = 8, heading east, at y = -1.75 and 1.75 ->
//     Mouth{(7.95, -3.5), (7.95, 3.5)}: the node on its left going from first to second
#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/map/map.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

// How far into its road each mouth of an outline is set, metres.
inline constexpr double kMouthInset = 0.05;

// An edge end farther than this from its node (or from its road's end) is left out of the
// node's outline: no junction spans so far, and netconvert draws no outline round a lane laid
// kilometres off its road (a runaway lane offset in a file), metres.
inline constexpr double kFarthestEnd = 100.0;

// Points of an outline nearer each other than this are one point, metres.
inline constexpr double kSamePoint = 1e-3;

// Where the road's lanes end on its reference line at `end`: the line's end point, or at its
// start the point at its first section's station, where that lies further in than the joint
// tolerance (the map holds no lane before it, and the road's edges start there).
core::Point3 lanes_end_point(const core::Map& map, const core::Road& road, core::End end);

// A mouth: an edge's end across its lanes, the node on its left going from `first` to `second`.
struct Mouth {
  core::Point3 first;
  core::Point3 second;
};

// One lane as a mouth is drawn across it: its line in its driving direction, and its width.
struct MouthLane {
  const core::Polyline3* line = nullptr;
  double width = 0;
};

// The mouth of lanes at their ends (`at_end`) or their starts, in lane-index order; none where
// no lane has a line, or where they point no way there.
std::optional<Mouth> lanes_mouth(std::span<const MouthLane> lanes, bool at_end);

// The mouth of the edge at its end (`at_end`) or its start (lanes_mouth), at the node at
// `node`; none also where one of its lanes ends farther than kFarthestEnd from its road's end
// there, or from the node where the edge ends between two of its road's lane sections (a lane
// laid kilometres off its road by a runaway offset).
std::optional<Mouth> mouth_of(const core::Map& map, const SumoEdge& edge, bool at_end,
                              const core::Point3& node);

// One edge's mouth at a node: at the edge's end (`at_end`) or its start.
struct EdgeMouth {
  const SumoEdge* edge = nullptr;
  bool at_end = false;
  Mouth mouth;
};

// The mouths of the edges at one node, in edge order (an edge's start before its end); not
// `whole` where one of those edges gives none there (mouth_of).
struct NodeMouths {
  std::vector<EdgeMouth> mouths;
  bool whole = true;
};

// The mouths at every node that stands for a junction (`junctions`), or else at every node that
// stands for none, by node id; a node no edge starts or ends at has no entry.
std::unordered_map<std::string, NodeMouths> mouths_by_node(const SumoNetwork& network,
                                                           bool junctions);

// The unit vector of v in plan (z 0); the zero vector for one of no length.
core::Point3 plan_unit(const core::Point3& v);

// v turned a quarter turn anticlockwise in plan (z 0).
core::Point3 left_of(const core::Point3& v);

core::PlanPoint plan(const core::Point3& p);

double bearing(const core::Point3& from, const core::Point3& to);

// Appends p to the ring unless it lies within kSamePoint of the last point.
void append(std::vector<core::Point3>& ring, const core::Point3& p);

// Drops the ring's last points while they lie within kSamePoint of its first.
void close(std::vector<core::Point3>& ring);

}  // namespace korvane::sumo
