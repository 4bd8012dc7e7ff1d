// The ground grid a CARLA export drapes its terrain on: heights from the road and gutter
// meshes already built and from the roads' reference lines, samples on a structure's deck left
// out, widened over the building footprints.
//
//   auto grid = carla_ground_grid(map, meshes, options.surface);
//   if (!grid) return grid.error().message();   // too many nodes for the limit
//   if (*grid) ... HeightGrid::height_at(**grid, x, y) ...
#pragma once

#include <optional>
#include <span>

#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/surface_options.hpp"
#include "core/terrain/height_grid.hpp"
#include "support/result.hpp"

namespace korvane::carla {

// None when `ground_extent` is not positive, `ground_cell` is not positive, `ground_extent` or
// `verge_width` is not finite, or no Road or Gutter mesh vertex (with the reference-line
// samples) is left off the structures. Otherwise the grid of those samples, widened over every
// building part's footprint, with margin `ground_extent` + `verge_width` and cell
// `ground_cell`; refused when it would need more nodes than kMaxHeightGridNodes.
support::Result<std::optional<core::HeightGrid>, core::HeightGridError> carla_ground_grid(
    const core::Map& map, std::span<const core::Mesh> meshes, const core::SurfaceOptions& surface);

}  // namespace korvane::carla
