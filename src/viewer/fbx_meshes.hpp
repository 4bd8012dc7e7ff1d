// The meshes of a parsed ASCII FBX document (viewer/fbx_nodes.hpp): one per Geometry of its
// Objects, named after the Model it hangs from, with the names of that model's Materials.
//
//   auto meshes = fbx_meshes(nodes);            // never fails; what is not a mesh is skipped
//   meshes[0].name                              // "Town_Road_Road_0"
//
// Objects are known by their first property, a Number turned into an identifier by
// fbx_identifier; "OO" connections (child, parent) tie geometries and materials to models.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "viewer/fbx_nodes.hpp"

namespace korvane::viewer {

struct FbxMesh {
  std::string name;
  std::vector<core::Point3> vertices;
  // Each polygon at least three indices long, every index below the vertex count.
  std::vector<std::vector<std::size_t>> polygons;
  std::vector<std::string> materials;  // in connection order
};

// An object's number as an identifier: truncated toward zero, saturated at the bounds of a
// signed 64-bit integer, NaN as 0.
std::int64_t fbx_identifier(double number);

// The part of the second property after its first "::" ("Model::Road_Road_3" -> "Road_Road_3"),
// or the whole text without one; none unless the second property is a Text.
std::optional<std::string> fbx_object_name(std::span<const FbxProperty> properties);

// The meshes of the first top-level "Objects" node, in the order of its Geometry children. A
// geometry without a Number first, or without a "Vertices" or "PolygonVertexIndex" child whose
// first property is an Array, gives none. Indices are read as in FBX: a negative v is the last
// index of its polygon, -v - 1; indices past the vertices are skipped, polygons of fewer than
// three indices and indices after the last polygon dropped.
std::vector<FbxMesh> fbx_meshes(std::span<const FbxNode> nodes);

}  // namespace korvane::viewer
