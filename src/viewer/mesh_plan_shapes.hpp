// What a plan view can show of an FBX mesh (viewer/fbx_meshes.hpp): the faces of its closed
// solids and the outline rings of its open surfaces, z dropped.
//
//   MeshPlanShapes plan = mesh_plan_shapes(mesh);
//   plan.faces      // a cube of twelve triangles: twelve rings of three points
//   plan.outlines   // a quad of two triangles: one ring of four points
//
// Vertices within the same whole micrometre in x, y and z are welded into one; polygons that
// share a welded edge belong to one component, and a component is closed when every edge of
// it is shared. The outlines are walked along the edges that belong to one polygon only.
#pragma once

#include <vector>

#include "viewer/drawing.hpp"
#include "viewer/fbx_meshes.hpp"

namespace korvane::viewer {

struct MeshPlanShapes {
  std::vector<std::vector<Point>> faces;     // each polygon of a closed component, in order
  std::vector<std::vector<Point>> outlines;  // rings, implicitly closed
};

MeshPlanShapes mesh_plan_shapes(const FbxMesh& mesh);

}  // namespace korvane::viewer
