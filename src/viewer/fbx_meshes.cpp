/*
 * Turns a parsed FBX node tree into meshes with names, vertices, polygons and material names.
 * fbx_meshes first builds its lookup tables (the connections, then the names of models and
 * materials) and then walks the geometries once, joining them by identifier. Input it cannot use
 * is passed over rather than reported. Polygon indices are checked against the number of vertices
 * read, so a mesh's vertices must be filled before its polygons.
 */
#include "viewer/fbx_meshes.hpp"

#include <map>
#include <string_view>
#include <utility>

#include "support/saturating_cast.hpp"

namespace korvane::viewer {

namespace {

const FbxNode* first_named(std::span<const FbxNode> nodes, std::string_view name) {
  for (const FbxNode& node : nodes) {
    if (node.name == name) return &node;
  }
  return nullptr;
}

// Null covers three cases alike: no such child, a child without properties, and a first property
// that is not an Array. The pointer looks into the node tree, which must outlive it.
const std::vector<double>* first_array(const FbxNode& geometry, std::string_view name) {
  const FbxNode* child = first_named(geometry.children, name);
  if (child == nullptr || child->properties.empty()) return nullptr;
  return child->properties.front().array();
}

std::optional<std::int64_t> identifier_of(const FbxProperty& property) {
  if (const double* number = property.number()) return fbx_identifier(*number);
  return std::nullopt;
}

// The "OO" connections: each child's first parent, and each parent's children in order.
struct Connections {
  std::map<std::int64_t, std::int64_t> parent_of;
  std::map<std::int64_t, std::vector<std::int64_t>> children_of;
};

// Both maps are filled from the same accepted pairs, so every parent recorded in parent_of has an
// entry in children_of; fbx_meshes relies on this. A child tied to two parents keeps the first in
// parent_of but is listed under both in children_of, so several models can share one material.
Connections read_connections(const FbxNode* connections) {
  Connections out;
  if (connections == nullptr) return out;
  for (const FbxNode& c : connections->children) {
    if (c.name != "C" || c.properties.size() < 3) continue;
    const std::string* kind = c.properties[0].text();
    const auto child = identifier_of(c.properties[1]);
    const auto parent = identifier_of(c.properties[2]);
    if (kind == nullptr || *kind != "OO" || !child || !parent) continue;
    out.parent_of.emplace(*child, *parent);  // the first pair of a child holds
    out.children_of[*parent].push_back(*child);
  }
  return out;
}

// Identifier -> name of every child of `objects` called `kind`; a later one replaces.
std::map<std::int64_t, std::string> named_objects(const FbxNode& objects, std::string_view kind) {
  std::map<std::int64_t, std::string> table;
  for (const FbxNode& object : objects.children) {
    if (object.name != kind || object.properties.empty()) continue;
    const auto id = identifier_of(object.properties.front());
    auto name = fbx_object_name(object.properties);
    if (id && name) table.insert_or_assign(*id, std::move(*name));
  }
  return table;
}

// With 4 vertices, the indices 0, 1, 2, -4 close as {0, 1, 2, 3}. With 3 vertices the last index
// is skipped, but its sign still ends the polygon, leaving {0, 1, 2}.
std::vector<std::vector<std::size_t>> polygons_of(const std::vector<double>& indices,
                                                  std::size_t vertex_count) {
  std::vector<std::vector<std::size_t>> polygons;
  std::vector<std::size_t> current;
  for (const double value : indices) {
    const std::int64_t v = fbx_identifier(value);
    // For a negative v, ~v equals -v - 1 but cannot overflow, even at the smallest 64-bit value.
    const std::uint64_t index = static_cast<std::uint64_t>(v < 0 ? ~v : v);
    if (index < vertex_count) current.push_back(static_cast<std::size_t>(index));
    if (v < 0) {
      if (current.size() >= 3) polygons.push_back(std::move(current));
      // Needed after the move too, since a moved-from vector has unspecified contents.
      current.clear();
    }
  }
  return polygons;
}

}  // namespace

// A plain cast of a NaN or out-of-range double to an integer is undefined behaviour, hence the
// saturating one.
std::int64_t fbx_identifier(double number) { return support::saturating_cast<std::int64_t>(number); }

std::optional<std::string> fbx_object_name(std::span<const FbxProperty> properties) {
  if (properties.size() < 2) return std::nullopt;
  const std::string* text = properties[1].text();
  if (text == nullptr) return std::nullopt;
  const std::size_t separator = text->find("::");
  if (separator == std::string::npos) return *text;
  return text->substr(separator + 2);
}

std::vector<FbxMesh> fbx_meshes(std::span<const FbxNode> nodes) {
  std::vector<FbxMesh> meshes;
  const FbxNode* objects = first_named(nodes, "Objects");
  if (objects == nullptr) return meshes;
  const Connections connections = read_connections(first_named(nodes, "Connections"));
  const auto models = named_objects(*objects, "Model");
  const auto materials = named_objects(*objects, "Material");

  for (const FbxNode& geometry : objects->children) {
    if (geometry.name != "Geometry" || geometry.properties.empty()) continue;
    const auto id = identifier_of(geometry.properties.front());
    if (!id) continue;
    const std::vector<double>* coordinates = first_array(geometry, "Vertices");
    const std::vector<double>* indices = first_array(geometry, "PolygonVertexIndex");
    if (coordinates == nullptr || indices == nullptr) continue;

    FbxMesh mesh;
    const auto parent = connections.parent_of.find(*id);
    const auto model = parent == connections.parent_of.end()
                           ? models.end()
                           : models.find(parent->second);
    // A geometry whose parent is not a named Model falls back to its own name, then to an empty
    // one.
    if (model != models.end()) {
      mesh.name = model->second;
    } else {
      mesh.name = fbx_object_name(geometry.properties).value_or(std::string());
    }
    if (parent != connections.parent_of.end()) {
      const auto children = connections.children_of.find(parent->second);
      // No check against end() is needed: read_connections adds a children_of entry for every
      // parent it records.
      for (const std::int64_t child : children->second) {
        const auto material = materials.find(child);
        if (material != materials.end()) mesh.materials.push_back(material->second);
      }
    }
    mesh.vertices.reserve(coordinates->size() / 3);
    // Adding to i avoids subtracting from an unsigned size. Seven coordinates give two vertices,
    // and the seventh value is dropped.
    for (std::size_t i = 0; i + 2 < coordinates->size(); i += 3) {
      mesh.vertices.push_back({(*coordinates)[i], (*coordinates)[i + 1], (*coordinates)[i + 2]});
    }
    mesh.polygons = polygons_of(*indices, mesh.vertices.size());
    meshes.push_back(std::move(mesh));
  }
  return meshes;
}

}  // namespace korvane::viewer
