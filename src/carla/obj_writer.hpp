// Meshes as objects of one Wavefront OBJ text, written object by object into pieces that the
// caller hands on to the file (support::write_whole_file takes pieces); no piece holds more than
// one object, and the text is never joined here.
//
//   ObjWriter obj;
//   obj_write_object(obj, road, road.positions, road.triangles, "road");
//   obj_write_object(obj, walk, walk.positions, walk.triangles, "sidewalk");
//
// gives, for two meshes of three vertices and one triangle each,
//
//   o Town_Road_Road_0
//   v 1.0000 3.0000 -2.0000        (the map's (1, 2, 3): x, z, -y; the OBJ is y-up)
//   ...
//   usemtl road
//   f 1 2 3
//   o Town_Road_Sidewalk_0
//   ...
//   usemtl sidewalk
//   f 4 5 6                        (indices 1-based over the whole text)
//
// Coordinates have exactly four decimals; a map y of 0 is written "-0.0000". A face whose
// vertices the four decimals put on one line (a sliver thinner than 0.0001 m, two vertices
// closer than that) is left out: it has no area in the file. A vertex whose
// position is not finite is no number of the file's: its object is refused, named in
// `refused` (core/mesh/mesh_check.hpp's sentence), and nothing more is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_check.hpp"
#include "support/result.hpp"
#include "support/text_sink.hpp"

namespace korvane::carla {

struct ObjWriter {
  std::vector<std::string> pieces;    // the text written so far, one object a piece
  std::uint64_t vertices_written = 0;  // over every object written
  // When set, each object's text goes here as it is made instead of into `pieces`.
  support::TextSink* sink = nullptr;
  // The first object refused for a vertex that is not finite; nothing is written after it.
  std::optional<core::MeshError> refused;
};

// One object under the mesh's name with the given vertices and triangles (normally the mesh's
// own; a caller may pass a changed copy of its positions) and the material word. The mesh's
// invariants (core/mesh/mesh_check.hpp) are checked first, and the triangles against the
// positions given: a broken one is an internal fault, never a read past the end.
// A text of the writer's own (a header line): a piece, or into the sink.
void obj_write_text(ObjWriter& writer, std::string text);

void obj_write_object(ObjWriter& writer, const core::Mesh& mesh,
                      std::span<const core::Point3> positions,
                      std::span<const core::Triangle> triangles, std::string_view material);

// The text obj_write_object writes for the object when `base` vertices were written before it,
// made on any thread; the writer's count is the caller's to keep. The first of `positions`
// that is not finite refuses it (a position_not_finite error of the mesh).
support::Result<std::string, core::MeshError> obj_object_text(
    const core::Mesh& mesh, std::span<const core::Point3> positions,
    std::span<const core::Triangle> triangles, std::string_view material, std::uint64_t base);

}  // namespace korvane::carla
