// One Building mesh per building of the map: the closed shells of its parts (base, walls and
// roof), walls in plaster or brick by the building's kind, pitched roofs in roof tiles, and on
// every wall the windows, frames and, on the ground wall nearest the street, the door of
// building_facades.hpp.
//
//   core::MeshNumbers numbers;   // the surface build's, so the numbers run on from it
//   std::vector<core::Mesh> buildings = build_building_meshes(map, "Town", numbers);
//   buildings[0].name   -> "Town_Building_Part_0"
//   buildings[0].slots  -> {7, 10, 9, 11} for an office: wall, frame, glazing, door
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"
#include "support/cancellation.hpp"

namespace korvane::carla {

// Plaster (7) for "apartments", "industrial", "warehouse", "retail" and "office"; brick (6)
// for any other word.
std::uint32_t building_wall_material(std::string_view kind);

// The footprint edge (from point k to point k + 1, the last closing to point 0) whose midpoint
// lies nearest in plan to the point of the frontage road's reference line at the frontage's
// station; the first of equally near edges. None without a frontage, when its road is not on
// the map or cannot be sampled there (a point that is not finite included), or for a
// footprint of fewer than two points.
std::optional<std::size_t> door_wall(const core::Map& map, const core::Building& building,
                                     const core::BuildingPart& part);

// Meshes in the buildings' arena order. Every building draws a Building number; one whose parts
// add no triangle gives no mesh. Only parts standing at the building's base (its lowest finite
// footprint height, + 1e-6) get a door. `cancellation`, when given, is asked building by
// building (on this thread); once it says stop the meshes come back unfinished.
std::vector<core::Mesh> build_building_meshes(const core::Map& map, std::string_view map_name,
                                              core::MeshNumbers& numbers,
                                              support::Cancellation* cancellation = nullptr);

}  // namespace korvane::carla
