// Every surface mesh of a CARLA export, in one fixed order: for each road (arena order) and
// each of its lane sections, the lane meshes left to right, the section's marking mesh and the
// junction kerb faces; then the stop-line and crosswalk markings, the terrain, water,
// structures and barriers. Meshes left without triangles are dropped; their numbers stay drawn.
//
//   SurfaceMeshes built = build_surface_meshes(map, "Town", options.surface);
//   built.meshes[0].name            -> "Town_Road_Road_0"
//   built.ground_limit              // the ground grid's refusal, for the CARLA warnings
//   build_building_meshes(map, "Town", built.numbers)   // numbers run on from the build
//
// Buildings and street furniture are built beside it (building_meshes.hpp, furniture/).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "carla/carla_options.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"
#include "support/cancellation.hpp"

namespace korvane::carla {

// What the build derives from the map and the options once.
struct SurfaceSettings {
  bool tin_ground = false;             // the map has a TIN surface
  std::optional<double> densify_step;  // road_frames.hpp's densify_step
  // The verge the options ask for, taken as 0 when it is not a finite number or not positive,
  // so that no verge point and no clearance lies out at infinity.
  double verge = 0;
  double outline_verge = 0;            // 0 with TIN ground, else `verge`
  double clearance = 0;                // the terrain's: min(verge, 1.0) with TIN ground, else verge
  // The options with verge_width set to `verge`: what the ground grid and the markings read.
  SurfaceOptions options;
  // `options` with verge_width set to `outline_verge`: every section's SectionLanes options.
  SurfaceOptions section_options;
};

SurfaceSettings surface_settings(const core::Map& map, const SurfaceOptions& options);

struct SurfaceMeshes {
  std::vector<core::Mesh> meshes;
  core::MeshNumbers numbers;  // as the build left them: the building meshes draw on from them
  // The ground grid's refusal (too many nodes), when it refused: the terrain is then built
  // without a ground source, and the CARLA warnings report the sentence.
  std::optional<std::string> ground_limit;
};

// Never fails: whatever a builder cannot draw is skipped. The same map and options always give
// the same meshes, names included. `cancellation`, when given, is asked road by road and
// through the terrain (on this thread); once it says stop the meshes come back unfinished, for
// a caller that asks it again and drops them.
SurfaceMeshes build_surface_meshes(const core::Map& map, std::string_view map_name,
                                   const SurfaceOptions& options,
                                   support::Cancellation* cancellation = nullptr);

}  // namespace korvane::carla
