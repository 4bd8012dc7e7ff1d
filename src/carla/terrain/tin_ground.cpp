/*
 * Gathers from a map the ground data a terrain mesh needs when its land is given as TIN surfaces.
 * build_tin_ground fills one TinGround in a fixed order: the locators come before the lines,
 * because draping a cover's outline asks them for heights. cover_material decides both the
 * material of each cover's ring and whether the cover gets a draped outline at all.
 */
#include "carla/terrain/tin_ground.hpp"

#include <array>
#include <cmath>

#include "core/geometry/count.hpp"
#include "core/geometry/curve.hpp"
#include "core/mesh/materials.hpp"

namespace korvane::carla {

namespace {

// The longest step along a draped outline's edge, metres.
constexpr double kDrapeStep = 5.0;

constexpr std::array<std::string_view, 5> kRockCovers{"pit", "quarry", "stockpile",
                                                      "waste_dump", "spoil_heap"};
constexpr std::array<std::string_view, 2> kGravelCovers{"pad", "yard"};
constexpr std::array<std::string_view, 5> kWaterCovers{"lake", "pond", "water", "river",
                                                       "canal"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& words, std::string_view kind) {
  for (const std::string_view word : words) {
    if (word == kind) return true;
  }
  return false;
}

// How many points each edge of the ring gives: ceil(length / 5 m), at least 1; none for an edge
// whose plan length is not finite.
std::vector<std::uint64_t> edge_steps(std::span<const core::Point3> area) {
  std::vector<std::uint64_t> steps;
  steps.reserve(area.size());
  for (std::size_t i = 0; i < area.size(); ++i) {
    // The modulo pairs the last point with the first, so the closing edge is cut like the others.
    const double d = core::plan_distance(area[i], area[(i + 1) % area.size()]);
    // A 12 m edge gives ceil(2.4) = 3 steps of 4 m. Two equal points give length 0, which the
    // lower bound raises to 1, so the point itself is still kept.
    steps.push_back(std::isfinite(d) ? std::max<std::uint64_t>(
                                           core::to_count(std::ceil(d / kDrapeStep)), 1)
                                     : 0);
  }
  return steps;
}

}  // namespace

std::uint32_t cover_material(std::string_view kind) {
  if (listed(kRockCovers, kind)) return core::kMaterialTerrainRock;
  if (listed(kGravelCovers, kind)) return core::kMaterialRoadGravel;
  if (listed(kWaterCovers, kind)) return core::kMaterialTerrainRiverbed;
  return core::kMaterialTerrainGrass;
}

std::optional<double> height_on_tins(std::span<const core::TerrainGrid> locators, double x,
                                     double y) {
  // Where surfaces overlap, the earlier one in the span decides the height, so reordering the
  // locators can change the draped lines.
  for (const core::TerrainGrid& locator : locators) {
    if (const auto z = core::tin_height_at(locator, x, y)) return z;
  }
  return std::nullopt;
}

std::optional<std::vector<core::Point3>> draped_cover_outline(
    const core::LandCover& cover, std::span<const core::TerrainGrid> locators) {
  // An unlisted kind word also maps to grass, so such a cover adds no line, though its ring still
  // enters `covers`.
  if (cover_material(cover.kind) == core::kMaterialTerrainGrass) return std::nullopt;
  const std::vector<core::Point3>& area = cover.area.ring;
  const std::vector<std::uint64_t> steps = edge_steps(area);
  // Summed as a double, so that very large step counts cannot wrap round, and tested before
  // anything is reserved for the points.
  double total = 0;
  for (const std::uint64_t m : steps) total += static_cast<double>(m);
  if (total > static_cast<double>(core::kMaxCurvePoints)) return std::nullopt;

  std::vector<core::Point3> out;
  out.reserve(static_cast<std::size_t>(total) + 1);
  for (std::size_t i = 0; i < area.size(); ++i) {
    const core::Point3& a = area[i];
    const core::Point3& b = area[(i + 1) % area.size()];
    const std::uint64_t m = steps[i];
    for (std::uint64_t k = 0; k < m; ++k) {
      // f stops short of 1: with m = 3 it is 0, 1/3, 2/3. The edge's end point is left to the next
      // edge, where it is the k = 0 point, so no corner appears twice.
      const double f = static_cast<double>(k) / static_cast<double>(m);
      const double x = a.x + f * (b.x - a.x);
      const double y = a.y + f * (b.y - a.y);
      const std::optional<double> z = height_on_tins(locators, x, y);
      out.push_back({x, y, z ? *z : a.z + f * (b.z - a.z)});
    }
  }
  // An empty ring, or one whose edges all gave no step, has no first point to repeat and returns
  // an empty outline, not none.
  if (!out.empty()) out.push_back(out.front());
  return out;
}

std::optional<TinGround> build_tin_ground(const core::Map& map) {
  if (map.tin_surfaces.empty()) return std::nullopt;
  TinGround ground;
  ground.covers.reserve(map.land_covers.size());
  for (const core::LandCover& cover : map.land_covers) {
    GroundCover entry{{}, cover_material(cover.kind)};
    entry.ring.reserve(cover.area.ring.size());
    for (const core::Point3& p : cover.area.ring) entry.ring.push_back({p.x, p.y});
    ground.covers.push_back(std::move(entry));
  }
  ground.locators.reserve(map.tin_surfaces.size());
  for (const core::TinSurface& surface : map.tin_surfaces) {
    ground.locators.push_back(core::terrain_grid(surface.tin));
  }
  for (const core::TinSurface& surface : map.tin_surfaces) {
    ground.nodes.insert(ground.nodes.end(), surface.tin.nodes.begin(), surface.tin.nodes.end());
  }
  for (const core::TinBreakline& breakline : map.tin_breaklines) {
    if (breakline.kind != "road_edge") ground.lines.push_back(breakline.line.points);
  }
  for (const core::LandCover& cover : map.land_covers) {
    if (auto outline = draped_cover_outline(cover, ground.locators)) {
      ground.lines.push_back(std::move(*outline));
    }
  }
  return ground;
}

}  // namespace korvane::carla
