/*
 * Builds the mesh list in two steps: surface meshes first, then building meshes, whose numbers
 * continue from the surface build's counters.
 */
#include "carla/package/map_meshes.hpp"

#include <iterator>
#include <utility>

#include "carla/meshes/building_meshes.hpp"
#include "carla/meshes/surface_build.hpp"

namespace korvane::carla {

MapMeshes build_map_meshes(const core::Map& map, const CarlaExportOptions& options,
                           support::Cancellation* cancellation) {
  SurfaceMeshes surface =
      build_surface_meshes(map, options.name, options.surface, cancellation);
  MapMeshes out{std::move(surface.meshes), std::move(surface.ground_limit)};
  // A stopped surface build returns here, so no building work starts on a partial list.
  if (cancellation && cancellation->stop_requested_now()) return out;
  if (options.buildings == BuildingsPlacement::InMap) {
    std::vector<core::Mesh> buildings =
        build_building_meshes(map, options.name, surface.numbers, cancellation);
    // Moves the building meshes over rather than copying their data.
    out.meshes.insert(out.meshes.end(), std::make_move_iterator(buildings.begin()),
                      std::make_move_iterator(buildings.end()));
  }
  return out;
}

}  // namespace korvane::carla
