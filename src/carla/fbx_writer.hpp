// Meshes as one FBX 7.4 ASCII document: each mesh a Geometry with its Model, each material row
// any mesh uses a phong Material, each textured row a diffuse and a normal-map Texture with
// their Videos (files under "Textures/"). Coordinates stay in metres, z up, as the mesh holds
// them; the GlobalSettings say so.
//
//   std::string text = fbx_document(meshes, "korvane 0.32.2");
//   std::vector<std::string> pieces = fbx_document_pieces(meshes, "korvane 0.32.2");
//   support::write_whole_file(path, pieces);   // no copy of the whole document
//   write_fbx_document(sink, "Town/Town.fbx", addresses, "korvane 0.32.2", &cancel);
//
// Object ids count from 1000001: the geometries, the models, the materials (rows ascending),
// then each texture followed by its video; the scene root is 0. A model's material
// connections follow its mesh's slots, so slot k of `triangle_slot` is its k-th material.
//
// Reals have at most six decimals, no trailing zeros and no exponent (fbx_real); an array
// puts 12 reals or 24 integers on a line. Every mesh is checked (core/mesh/mesh_check.hpp)
// before a byte is written: a broken one is an internal fault, never a read past its lists.
// The file writer also refuses a mesh whose position or texture coordinates are not finite,
// which the document's text would write as 0.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "carla/carla_error.hpp"
#include "core/mesh/mesh.hpp"
#include "export/export_error.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "support/text_sink.hpp"

namespace korvane::carla {

// The whole document in one growing text.
std::string fbx_document(std::span<const core::Mesh> meshes, std::string_view creator);

// The same bytes as pieces, one cut after each mesh's blocks and after each section, so that
// the caller can write them without joining them.
std::vector<std::string> fbx_document_pieces(std::span<const core::Mesh> meshes,
                                             std::string_view creator);

// The meshes by their addresses, in order, as write_fbx_document takes them.
std::vector<const core::Mesh*> mesh_addresses(std::span<const core::Mesh> meshes);

// The same bytes of the meshes, given by their addresses in order, into `out`, each piece as
// soon as it is made: the file `file` (a path, for the sentences). `cancellation`, when given,
// is asked after each mesh, and between the arrays of a large one (on this thread); Stopped
// when it said stop, the document left unended. Before anything is written, the first mesh
// holding a position or texture coordinate that is not finite refuses the file, naming it
// (mesh_number_refusal).
support::Result<void, exports::ExportError> write_fbx_document(
    support::TextSink& out, std::string_view file, std::span<const core::Mesh* const> meshes,
    std::string_view creator, support::Cancellation* cancellation = nullptr);

// Fixed with six decimals, trailing zeros and a trailing point dropped: 1 -> "1",
// 1234.5678912 -> "1234.567891", -0.0000004 -> "0" (never "-0"), NaN and infinities -> "0".
std::string fbx_real(double value);
void append_fbx_real(std::string& out, double value);

// The phong exponent of a material: 100 x (1 - roughness), the roughness clamped to [0, 1],
// never below 2 (0.85 -> 15, 1 -> 2).
double fbx_shininess(double roughness);

// Line feeds, carriage returns and double quotes become "_"; nothing else changes.
std::string fbx_escape(std::string_view text);

// "{name}: *{k} {", "a: " and the values split after every 12th (reals) or 24th (integers),
// "}"; depth 2 indents by two tabs, any other depth by three (the values one tab more).
void fbx_real_array(std::string& out, int depth, std::string_view name,
                    std::span<const double> values);
void fbx_int_array(std::string& out, int depth, std::string_view name,
                   std::span<const std::int64_t> values);

}  // namespace korvane::carla
