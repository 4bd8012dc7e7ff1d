/*
 * Builds one mesh per building from the shells of its parts and lays the facade quads over their
 * walls. For each part it finds which wall, if any, carries the door, then adds the faces and, on
 * walls, the openings from facade_openings. Material slots are added to the mesh as they are first
 * needed, so their order follows the order of the faces.
 */
#include "carla/meshes/building_meshes.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "carla/meshes/building_facades.hpp"
#include "carla/numbered_mesh.hpp"
#include "core/geometry/curve.hpp"
#include "core/map/building_shell.hpp"
#include "core/map/queries.hpp"
#include "core/mesh/materials.hpp"

namespace korvane::carla {

using core::Point3;

// Kinds not listed, "commercial" among them, get brick, although facade_style groups "commercial"
// with "retail".
std::uint32_t building_wall_material(std::string_view kind) {
  for (const std::string_view plaster :
       {"apartments", "industrial", "warehouse", "retail", "office"}) {
    if (kind == plaster) return core::kMaterialBuildingPlaster;
  }
  return core::kMaterialBuildingBrick;
}

std::optional<std::size_t> door_wall(const core::Map& map, const core::Building& building,
                                     const core::BuildingPart& part) {
  if (!building.frontage) return std::nullopt;
  const core::Road* road = map.roads.get(building.frontage->road);
  if (!road) return std::nullopt;
  const auto sample = core::Curve::sample_at(road->reference_line, building.frontage->station,
                                             map.metadata.sampling.max_segment_length);
  if (!sample) return std::nullopt;
  const Point3 front = sample->point;
  if (!std::isfinite(front.x) || !std::isfinite(front.y)) return std::nullopt;
  const std::vector<Point3>& ring = part.solid.footprint.ring;
  if (ring.size() < 2) return std::nullopt;
  std::optional<std::size_t> nearest;
  double best = std::numeric_limits<double>::infinity();
  // Measures in plan from the road point at the frontage station to the middle of each footprint
  // edge. The modulo closes the ring with the edge from the last point to the first, and the
  // strict comparison keeps the earlier edge on a tie.
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const Point3& a = ring[k];
    const Point3& b = ring[(k + 1) % ring.size()];
    const double d = std::hypot((a.x + b.x) / 2 - front.x, (a.y + b.y) / 2 - front.y);
    if (!nearest || d < best) {
      nearest = k;
      best = d;
    }
  }
  return nearest;
}

namespace {

// The lowest finite footprint height of the part; +inf when it has none.
double lowest_z(const core::BuildingPart& part) {
  double low = std::numeric_limits<double>::infinity();
  for (const Point3& p : part.solid.footprint.ring) {
    if (std::isfinite(p.z)) low = std::min(low, p.z);
  }
  return low;
}

// The slot of MATERIALS row `row`, appended when the mesh has none yet.
std::uint32_t slot_of(core::Mesh& mesh, std::uint32_t row) {
  // Triangles refer to a position in the mesh's slots, not to the MATERIALS row itself. A mesh
  // that starts with its wall row in slot 0 puts the first frame row it meets in slot 1.
  const auto found = std::find(mesh.slots.begin(), mesh.slots.end(), row);
  if (found != mesh.slots.end()) return static_cast<std::uint32_t>(found - mesh.slots.begin());
  mesh.slots.push_back(row);
  return static_cast<std::uint32_t>(mesh.slots.size() - 1);
}

}  // namespace

std::vector<core::Mesh> build_building_meshes(const core::Map& map, std::string_view map_name,
                                              core::MeshNumbers& numbers,
                                              support::Cancellation* cancellation) {
  std::vector<core::Mesh> meshes;
  for (const core::Building& building : map.buildings) {
    // Stopping returns the meshes finished so far, so a caller that passes a cancellation has to
    // check it before taking the result as complete.
    if (cancellation && cancellation->stop_requested()) break;
    const std::uint32_t wall_row = building_wall_material(building.kind);
    // The number is drawn before it is known whether the building has any faces, so a building
    // dropped below still uses one up.
    core::Mesh mesh = numbered_mesh(map_name, core::MeshKind::Building, numbers, {wall_row});
    mesh.element = building.id;
    const std::vector<const core::BuildingPart*> parts = core::building_parts_of(map, building.id);
    double base = std::numeric_limits<double>::infinity();
    for (const core::BuildingPart* part : parts) base = std::min(base, lowest_z(*part));
    // The small allowance lets parts that start at almost the same height all count as standing on
    // the ground. With parts starting at 0 and 3, only the first can have a door.
    base += 1e-6;
    for (const core::BuildingPart* part : parts) {
      const std::vector<core::ShellFace> faces = core::shell(*part);
      const std::size_t walls = part->solid.footprint.ring.size();
      const std::optional<std::size_t> door =
          lowest_z(*part) <= base ? door_wall(map, building, *part) : std::nullopt;
      // The part's own kind chooses the openings, while the wall material follows the building's
      // kind for all its parts.
      const std::string_view kind = part->kind ? std::string_view(*part->kind)
                                               : std::string_view(building.kind);
      const bool tiled = part->solid.roof.height > 0;
      for (std::size_t i = 0; i < faces.size(); ++i) {
        // Faces 1 to walls are taken as the walls in ring order and later ones as the roof. Face 0
        // and a roof without height keep the wall material.
        const std::uint32_t row = i > walls && tiled ? core::kMaterialBuildingRoofTiles : wall_row;
        mesh.add_polygon(faces[i], slot_of(mesh, row));
        if (i < 1 || i > walls) continue;
        // Wall faces start at 1 but ring edges at 0: a door on edge 2 belongs to face 3.
        const bool door_here = door && *door == i - 1;
        for (const FacadeQuad& quad : facade_openings(faces[i], part->levels, kind, door_here)) {
          mesh.add_polygon(quad.points, slot_of(mesh, quad.material));
        }
      }
    }
    if (!mesh.triangles.empty()) meshes.push_back(std::move(mesh));
  }
  return meshes;
}

}  // namespace korvane::carla
