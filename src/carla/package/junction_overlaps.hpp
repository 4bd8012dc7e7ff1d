// How far apart in height the connectors' road surfaces of each junction stand where they
// overlap in plan. Every movement through a junction carries a surface of its own: on a level
// junction those that overlap are coplanar, on one that is not they cross one above the other.
//
//   const std::vector<JunctionOverlap> found = junction_overlaps(map, built.meshes);
//   found[0].junction   -> junction/tee
//   found[0].largest    -> 0.40 (metres)
//
// Reads the road meshes (MeshKind::Road) built for a junction's connecting roads, each
// triangle against the triangles of the junction's other connectors that a grid of their plan
// boxes puts near it. Two planar triangles differ most in height at a corner of their overlap:
// a corner of one inside the other by more than a millimetre, or a proper crossing of their
// edges. Surfaces that only touch along an edge do not overlap.
#pragma once

#include <span>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"

namespace korvane::carla {

struct JunctionOverlap {
  core::JunctionId junction;
  double largest = 0;  // metres: the largest height difference where two connectors overlap
};

// The junctions two of whose connectors' surfaces overlap, in the map's junction order.
std::vector<JunctionOverlap> junction_overlaps(const core::Map& map,
                                               std::span<const core::Mesh> meshes);

}  // namespace korvane::carla
