// The CARLA viewer: the text of a CARLA package's FBX (what export_carla writes) drawn mesh by
// mesh in the colour of the semantic class CARLA's import will give each mesh from its name
// alone (carla/carla_classes.hpp): roads as surfaces, road markings as solid white or yellow
// markings, sidewalks, everything else as terrain. Closed solids are drawn face by face, open
// surfaces by their outlines (viewer/mesh_plan_shapes.hpp).
//
//   auto drawing = carla_drawing(text);   // Drawing titled "CARLA (FBX)", or ViewerError::Read
#pragma once

#include <string_view>

#include "support/result.hpp"
#include "viewer/drawing.hpp"
#include "viewer/fbx_meshes.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::viewer {

// The style of a mesh: by its class, a road marking yellow when one of its material names
// holds "Yellow" (letter case included).
Style carla_mesh_style(const FbxMesh& mesh);

// The drawing of the text's meshes with its notes: the meshes per class, what the colours
// are, how many meshes are drawn as outlines and as triangles (when any is drawn as
// triangles), how many CARLA drops for `light` or `sign` (when any). A text without a mesh
// gives one note and no shape. A read failure of the FBX reader is returned as it is.
support::Result<Drawing, ViewerError> carla_drawing(std::string_view text);

}  // namespace korvane::viewer
