// The one ground mesh of a CARLA export: a constrained Delaunay triangulation of the ground
// points round the roads, each road surface left open along its outline at the road's own
// heights, the TIN ground's lines followed by edges, triangles grouped by material with grass
// first.
//
//   auto terrain = build_terrain_mesh(outlines, &source, "Town", numbers, verge_width);
//   if (terrain) meshes.push_back(std::move(*terrain));   // "Town_Terrain_Ground_{n}"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "carla/terrain/terrain_indexes.hpp"
#include "carla/terrain/terrain_input.hpp"
#include "carla/terrain/tin_ground.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"
#include "core/mesh/surface_outline.hpp"
#include "support/cancellation.hpp"

namespace korvane::carla {

// None with no outline, when the triangulator refuses the ground points, or when no triangle
// lies off the road surfaces; the Ground number is drawn from `numbers` only for a mesh made.
// A ground point whose position or height is not a finite number is left out first, so that
// one bad point cannot take the whole ground away. `cancellation`, when given, is asked as the
// work goes (on this thread); once it says stop there is none either.
// `indexes`, when given, are outline_indexes of the same outlines and clearance, made
// beforehand; `rings`, when given with a ground that is not a TIN, the outlines' rings
// registered beforehand (terrain_input.hpp).
std::optional<core::Mesh> build_terrain_mesh(std::span<const core::SurfaceOutline> outlines,
                                             const GroundSource* ground, std::string_view map_name,
                                             core::MeshNumbers& numbers, double clearance,
                                             support::Cancellation* cancellation = nullptr,
                                             const OutlineIndexes* indexes = nullptr,
                                             RingsAhead* rings = nullptr);

// The MATERIALS row of the last cover whose ring holds the point (even-odd), or grass.
std::uint32_t land_cover_material(const TinGround& ground, double x, double y);

}  // namespace korvane::carla
