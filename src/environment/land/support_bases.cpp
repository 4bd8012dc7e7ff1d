/*
 * Sets the base height of each bridge support from the land surface and the support's own
 * footprint. The surface version builds a grid once and hands it to the grid version, which visits
 * all supports.
 */
#include "environment/land/support_bases.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <variant>

#include "core/geometry/rings.hpp"
#include "core/terrain/terrain_grid.hpp"

namespace korvane::environment {

namespace {

std::optional<double> support_base(const core::TerrainGrid& grid, const core::Support& support) {
  const std::vector<core::Point3>& footprint = support.footprint.ring;
  const core::Point3 centre = core::ring_centroid(footprint);
  double low = std::numeric_limits<double>::infinity();
  for (const core::Point3& p : footprint) low = std::fmin(low, p.z);
  const std::optional<double> ground = core::tin_height_at(grid, centre.x, centre.y);
  if (!ground) return std::nullopt;
  // The lower height wins: ground at 12.0 under a footprint whose lowest point is 12.4 gives 12.0,
  // while ground at 13.0 gives 12.4.
  return *ground < low || std::isnan(low) ? *ground : low;
}

}  // namespace

void set_support_bases(core::Map& map, const core::Tin& land) {
  set_support_bases(map, core::terrain_grid(land));
}

void set_support_bases(core::Map& map, const core::TerrainGrid& grid) {
  for (core::Structure& structure : map.structures) {
    auto* bridge = std::get_if<core::Bridge>(&structure.kind);
    if (bridge == nullptr) continue;
    // Assigned even when there is no ground, so an earlier base does not linger.
    for (core::Support& support : bridge->supports) support.base = support_base(grid, support);
  }
}

}  // namespace korvane::environment
