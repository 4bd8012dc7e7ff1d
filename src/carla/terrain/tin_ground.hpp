// What the CARLA ground takes from a map that states its land as TIN surfaces: a triangle
// locator per surface, every surface's nodes, the lines the terrain must follow (breaklines
// other than the road edges, which the road surfaces' own outlines replace, then the draped
// outlines of the covers that are not grass), and every land cover's ring with its material.
//
//   const std::optional<TinGround> ground = build_tin_ground(map);   // none: no TIN surface
//   tin_height_at(ground->locators[0], x, y)
//   cover_material("pond")   -> 26 (M_Terrain_Riverbed)
//
// The locators borrow the map's TINs: the map must outlive the ground.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/map/map.hpp"
#include "core/terrain/terrain_grid.hpp"

namespace korvane::carla {

// A land cover's ring in plan and the MATERIALS row its ground is drawn with.
struct GroundCover {
  std::vector<core::PlanPoint> ring;
  std::uint32_t material = 0;

  friend bool operator==(const GroundCover&, const GroundCover&) = default;
};

struct TinGround {
  std::vector<core::TerrainGrid> locators;       // one per TIN surface, in arena order
  std::vector<core::Point3> nodes;               // every surface's nodes, surface after surface
  std::vector<std::vector<core::Point3>> lines;  // breaklines, then draped cover outlines
  std::vector<GroundCover> covers;               // every land cover, in arena order
};

// A land cover's kind word to its ground's MATERIALS row, by the exact word: rock (21) for
// "pit", "quarry", "stockpile", "waste_dump", "spoil_heap"; gravel (20) for "pad", "yard";
// riverbed (26) for "lake", "pond", "water", "river", "canal"; grass (5) for any other.
std::uint32_t cover_material(std::string_view kind);

// The height of the first locator holding (x, y); none when none does.
std::optional<double> height_on_tins(std::span<const core::TerrainGrid> locators, double x,
                                     double y);

// The cover's outline draped on the TINs: each edge (the closing one too) cut into steps of at
// most 5 m, a point at the start of each step at the height of the first locator holding it
// (else interpolated along the edge), then the first point again. None for a grass cover and
// for an outline that would need more than core::kMaxCurvePoints points; an edge whose plan
// length is not finite gives no point.
std::optional<std::vector<core::Point3>> draped_cover_outline(
    const core::LandCover& cover, std::span<const core::TerrainGrid> locators);

// None exactly when the map has no TIN surface.
std::optional<TinGround> build_tin_ground(const core::Map& map);

}  // namespace korvane::carla
