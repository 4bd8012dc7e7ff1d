// Every mesh of a map's own FBX in a CARLA package: the surface meshes, then, when the
// buildings stand in the map, the building meshes numbered on from them. Nothing else is added
// and nothing is reordered. The CARLA warnings build the same list to inspect it.
//
//   const MapMeshes built = build_map_meshes(map, options);
//   built.meshes          // Town_Road_Road_0 ... Town_Building_Part_0 ...
//   built.ground_limit    // the ground grid's refusal, when there was one
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "carla/carla_options.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "support/cancellation.hpp"

namespace korvane::carla {

struct MapMeshes {
  std::vector<core::Mesh> meshes;
  std::optional<std::string> ground_limit;  // as build_surface_meshes hands it back
};

// Reads the options' name, surface settings and buildings placement. `cancellation`, when
// given, is asked as the meshes are built (on this thread); once it says stop the list comes
// back unfinished, for a caller that asks it again and drops it.
MapMeshes build_map_meshes(const core::Map& map, const CarlaExportOptions& options,
                           support::Cancellation* cancellation = nullptr);

}  // namespace korvane::carla
