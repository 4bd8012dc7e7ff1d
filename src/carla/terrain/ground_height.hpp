// The ground's height under a point, from whichever source the export has.
#pragma once

#include <optional>
#include <variant>

#include "carla/terrain/terrain_indexes.hpp"
#include "carla/terrain/tin_ground.hpp"
#include "core/terrain/height_grid.hpp"

namespace korvane::carla {

// The grid's height, or the first TIN surface's holding (x, y); none with no source or no
// surface there.
inline std::optional<double> ground_height_at(const GroundSource* ground, double x, double y) {
  if (!ground) return std::nullopt;
  if (const auto* grid = std::get_if<core::HeightGrid>(ground)) {
    return core::HeightGrid::height_at(*grid, x, y);
  }
  return height_on_tins(std::get<TinGround>(*ground).locators, x, y);
}

}  // namespace korvane::carla
