// The navigation OBJ of a CARLA package: the meshes as objects whose material word is the area
// type CARLA's navigation builder reads ("block", "grass", "road", "sidewalk"), then one
// "crosswalk" object per crosswalk band of the map. Road surfaces are cut open under the
// crosswalks so that the two areas do not overlap.
//
//   ObjWriter obj = obj_navigation_mesh(meshes, map);
//   support::write_whole_file("out/Town/Town.obj", obj.pieces);
//   write_obj_navigation_mesh(sink, "Town/Town.obj", meshes, building_props, map, &cancel);
//
//   # Written by korvane for CARLA's navigation builder.
//   o Town_Road_Curb_0          every block first, then grass, road, sidewalk (stable)
//   ...
//   o object/crosswalk_0        corners A B C D, faces (1 2 3) and (1 3 4) from its first
//   v ...
//   usemtl crosswalk
//   f 101 102 103
//   f 101 103 104
//
// Markings are never written. A road mesh (Road or Gutter) whose bounds overlap a crosswalk's
// (strictly in plan, within 2 m in height) is rebuilt triangle by triangle: each triangle loses
// what lies under the quads it overlaps, and every piece left is a fan of its own vertices.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "carla/carla_error.hpp"
#include "carla/obj_writer.hpp"
#include "core/geometry/point.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "export/export_error.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "support/text_sink.hpp"

namespace korvane::carla {

struct Bounds3 {
  core::Point3 min;
  core::Point3 max;
};

struct CrosswalkQuad {
  std::string id;
  // A = start of the left edge, B = its end, C = end of the right edge, D = its start.
  std::array<core::Point3, 4> corners;
  std::array<core::Point3, 4> ring;  // the corners counter-clockwise in plan
  Bounds3 bounds;
};

using Ring = std::vector<core::Point3>;

// The quads of the map's Crosswalk objects with a Band geometry, in object order.
std::vector<CrosswalkQuad> crosswalk_quads(const core::Map& map);

// Whether `a` and `b` overlap: strictly in x and y, within 2 m in z.
bool boxes_overlap(const Bounds3& a, const Bounds3& b);

// The rings of the convex `polygon` that lie outside the counter-clockwise `quad`.
std::vector<Ring> subtract_quad(const Ring& polygon, std::span<const core::Point3, 4> quad);

// The whole file as pieces: the header line, then one piece per object (up to an object
// refused, in `refused`).
ObjWriter obj_navigation_mesh(std::span<const core::Mesh> meshes, const core::Map& map);

// The file `file` (a path, for the sentences) of `meshes` followed by `more` into `out` as it
// is made; `cancellation`, when given, is asked after each object (on this thread): Stopped
// when it said stop. An object with a vertex that is not finite refuses the file, naming the
// mesh (mesh_number_refusal).
support::Result<void, exports::ExportError> write_obj_navigation_mesh(
    support::TextSink& out, std::string_view file, std::span<const core::Mesh> meshes,
    std::span<const core::Mesh> more, const core::Map& map,
    support::Cancellation* cancellation = nullptr);

}  // namespace korvane::carla
