// The GPUDrive viewer: a scene's text (what export_gpudrive writes) drawn from the viewer's own
// reading of it (viewer/gpudrive_scene.hpp): every road element as a line, polygon or point in
// the style of its type, every agent's valid timesteps as tracks and the agent as a box at its
// first valid timestep. A scene has no heights and no lane widths, so there are centre lines
// and no surfaces.
//
//   auto drawing = gpudrive_drawing(text);   // Drawing titled "GPUDrive", or a ViewerError
#pragma once

#include <cstdint>
#include <string_view>

#include "support/result.hpp"
#include "viewer/drawing.hpp"
#include "viewer/gpudrive_scene.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::viewer {

// A "road_line"'s marking by its map_element_id: 6 white broken, 7 and 8 white solid, 9 and
// 10 yellow broken, 11 to 13 yellow solid, anything else a solid line of the other colour.
Style gpudrive_marking(std::int32_t map_element_id);

// The drawing of a scene read already.
Drawing draw_gpudrive_scene(const gpudrive_scene::Scene& scene);

// The scene read from the text and drawn; text that is not a scene is ViewerError::Read with
// the reader's message.
support::Result<Drawing, ViewerError> gpudrive_drawing(std::string_view text);

}  // namespace korvane::viewer
