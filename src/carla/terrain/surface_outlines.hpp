// Where the road surfaces are, for the terrain around them: per lane section, the runs of rows
// off the road's bridge and tunnel spans, each as a closed ring along the surface's outer edges
// with the verge's outer points beside it. Inside a junction the side facing the junction's
// centre borders the junction's own surface: it gets no verge, its ring edge lies at the
// frame's base, and where its outermost lane stands raised a kerb face drops from it to that
// base.
//
//   build_surface_outlines(map, road, *section, rows, centres, verge, "Town", numbers, meshes,
//                          outlines);
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "carla/section_lanes.hpp"
#include "carla/section_rows.hpp"
#include "carla/terrain/terrain_indexes.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::carla {

// Runs of rows, each [first, last] (both included, two rows or more): a row strictly inside a
// structure span ends the open run before it, a row at a span's `from` (within 1e-6) ends it
// with itself, any other row opens or extends one.
std::vector<std::pair<std::size_t, std::size_t>> rows_off_structures(
    const core::Road& road, std::span<const SectionRow> rows);

// Nothing on a junction road carried by structures at both ends. `verge` is how far out the
// verge's outer points lie (none when 0). Appends the junction kerb faces (Curb, numbered when
// made) to `meshes` and one outline per run to `outlines`.
void build_surface_outlines(const core::Map& map, const core::Road& road,
                            const SectionLanes& section, std::span<const SectionRow> rows,
                            const JunctionCentres& centres, double verge,
                            std::string_view map_name, core::MeshNumbers& numbers,
                            std::vector<core::Mesh>& meshes,
                            std::vector<SurfaceOutline>& outlines);

}  // namespace korvane::carla
