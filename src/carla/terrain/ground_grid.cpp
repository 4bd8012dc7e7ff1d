#include "carla/terrain/ground_grid.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "core/terrain/ground_profile_points.hpp"
#include "core/terrain/structure_footprints.hpp"

namespace korvane::carla {

using core::Point3;

support::Result<std::optional<core::HeightGrid>, core::HeightGridError> carla_ground_grid(
    const core::Map& map, std::span<const core::Mesh> meshes, const core::SurfaceOptions& surface) {
  const std::optional<core::HeightGrid> none;
  if (!(surface.ground_extent > 0) || !(surface.ground_cell > 0)) return none;
  // Both come from the caller: a margin that is not a number or infinite spans no grid.
  const double margin = surface.ground_extent + surface.verge_width;
  if (!std::isfinite(surface.ground_extent) || !std::isfinite(surface.verge_width) ||
      !std::isfinite(margin)) {
    return none;
  }
  std::vector<Point3> samples;
  for (const core::Mesh& mesh : meshes) {
    if (mesh.kind != core::MeshKind::Road && mesh.kind != core::MeshKind::Gutter) continue;
    samples.insert(samples.end(), mesh.positions.begin(), mesh.positions.end());
  }
  if (samples.empty()) return none;
  samples = core::ground_profile_points(map, std::move(samples));

  // The samples under a structure go, in place: a second list of them would take as much
  // memory again where the ground grid takes the most.
  const core::FootprintIndex structures(map);
  std::erase_if(samples, [&](const Point3& p) { return structures.holds(p); });
  if (samples.empty()) return none;

  std::vector<Point3> extent;
  for (const core::BuildingPart& part : map.building_parts) {
    const std::vector<Point3>& ring = part.solid.footprint.ring;
    extent.insert(extent.end(), ring.begin(), ring.end());
  }
  return core::build_height_grid(std::move(samples), extent, margin, surface.ground_cell);
}

}  // namespace korvane::carla
