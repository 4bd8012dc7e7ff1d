// The meshes of a section's lanes themselves: for each lane, left to right, the gutter strips
// along an edge where the neighbour stands at another height, its surface (one mesh per run
// of rows sharing a pavement material), and the vertical kerb faces toward lower neighbours.
// A "none" lane makes nothing and is no one's neighbour.
//
//   build_lane_surfaces(*section, rows, "Town", numbers, meshes);
//   // a driving lane beside a raised sidewalk: Town_Road_Gutter_0 (0.3 m wide, asphalt),
//   // Town_Road_Road_0, then the sidewalk's Town_Road_Sidewalk_0 and its Town_Road_Curb_0
//
// Every mesh is named and numbered when it is made and appended even when its strip adds
// nothing (the surface build drops empty meshes; their numbers stay drawn). Surfaces and
// gutters face up; a kerb face faces the lower lane.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "carla/section_lanes.hpp"
#include "carla/section_rows.hpp"
#include "core/map/road.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::carla {

// The MATERIALS row a pavement is drawn with: asphalt 0, concrete 22, cobblestone 23,
// gravel 20, dirt 24, sand 25, rock 21.
std::uint32_t pavement_material(const core::Pavement& pavement);

// The row of the last pavement span starting at or before s + 1e-9 (the first span before them
// all); row 0 (asphalt) for a road without pavement spans.
std::uint32_t pavement_material_at(const core::PavementProfile& pavement, double s);

void build_lane_surfaces(const SectionLanes& section, std::span<const SectionRow> rows,
                         std::string_view map_name, core::MeshNumbers& numbers,
                         std::vector<core::Mesh>& meshes);

}  // namespace korvane::carla
