// Barriers as closed bodies standing on their bands: earth banks with 37° sides, walls, blocks
// and rails with vertical ones. One Ground mesh per barrier on the ground; a barrier on a
// structure of the map is drawn into that structure's mesh.
//
//   std::vector<core::Mesh> barriers = build_barrier_meshes(map, "Town", numbers);
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::carla {

// tan 37°: an earthwork's side rises this much per metre of run.
inline constexpr double kEarthworkSlope = 0.7535540501027942;

// Whether the kind word names an earthwork, and its MATERIALS row: "berm", "bund", "windrow",
// "embankment" gravel earthworks; "wall", "jersey", "concrete" concrete; any other steel.
struct BarrierKind {
  bool earthwork = false;
  std::uint32_t material = 0;
};
BarrierKind barrier_kind(std::string_view word);

// One mesh per barrier of the map (objects in arena order) that does not stand on a structure
// of the map, named with the next Ground number, kept even when its body adds nothing.
std::vector<core::Mesh> build_barrier_meshes(const core::Map& map, std::string_view map_name,
                                             core::MeshNumbers& numbers);

// Adds the body of a barrier on a band to the mesh under slot 0: its two lines sampled and
// resampled to one cross-section at least every 2 m, the top `height` above the band, set in by
// height / tan 37° on each side for an earthwork (to a ridge when the band is narrower than
// two such runs); the sides and top as strips, two end caps, no bottom. Anything but a band,
// or lines that cannot be sampled, add nothing.
void barrier_geometry(core::Mesh& mesh, const core::MapObject& object, bool earthwork,
                      double height, double step);

// `count` points along the polyline evenly spaced by plan distance, its first and last among
// them, heights interpolated.
std::vector<core::Point3> resample_polyline(std::span<const core::Point3> line, std::size_t count);

}  // namespace korvane::carla
