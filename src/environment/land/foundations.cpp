#include "environment/land/foundations.hpp"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry/rings.hpp"
#include "core/map/queries.hpp"
#include "core/terrain/terrain_grid.hpp"
#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The lowest z of the points, heights that are not numbers passed over; +inf for none.
double lowest_z(const std::vector<core::Point3>& points) {
  double low = kInf;
  for (const core::Point3& p : points) low = std::fmin(low, p.z);
  return low;
}

// The highest z of the points, heights that are not numbers passed over; −inf for none.
double highest_z(const std::vector<core::Point3>& points) {
  double high = -kInf;
  for (const core::Point3& p : points) high = std::fmax(high, p.z);
  return high;
}

// The lowest land height under the footprint's vertices and its centroid, where the land
// lies under them; +inf where it lies under none.
double lowest_ground(const core::TerrainGrid& grid, const std::vector<core::Point3>& footprint) {
  double ground = kInf;
  auto take = [&](const core::Point3& p) {
    if (const std::optional<double> z = core::tin_height_at(grid, p.x, p.y)) {
      ground = std::fmin(ground, *z);
    }
  };
  for (const core::Point3& p : footprint) take(p);
  take(core::ring_centroid(footprint));
  return ground;
}

core::BuildingPartId foundation_id(const core::BuildingPartId& part) {
  std::string_view name = part.text();
  if (name.starts_with("part/")) name.remove_prefix(5);
  return core::BuildingPartId::named(support::format("{}/foundation", name));
}

// The foundation under a ground-level part whose footprint's lowest z is `low`, none when the
// part stands on the land or off it.
support::Result<std::optional<core::BuildingPart>, LandError> foundation_under(
    const core::TerrainGrid& grid, const core::BuildingId& building,
    const core::BuildingPart& part, double low) {
  const std::vector<core::Point3>& footprint = part.solid.footprint.ring;
  const double ground = lowest_ground(grid, footprint);
  if (!std::isfinite(ground)) return std::optional<core::BuildingPart>{};
  if (low - ground < kFoundationGap) return std::optional<core::BuildingPart>{};
  const double top = highest_z(footprint);
  // A footprint without a height that is a number has no top to wall up to.
  if (!std::isfinite(top)) return std::optional<core::BuildingPart>{};

  std::vector<core::Point3> dropped;
  dropped.reserve(footprint.size());
  for (const core::Point3& p : footprint) dropped.push_back({p.x, p.y, ground});
  auto ring = core::polygon_from_ring(dropped);
  if (!ring) return support::fail(LandError::geometry_error(ring.error()));

  core::BuildingPart foundation;
  foundation.id = foundation_id(part.id);
  foundation.building = building;
  foundation.kind = "foundation";
  foundation.solid.footprint = core::Footprint{std::move(ring).value()};
  foundation.solid.wall_height = top - ground;
  foundation.solid.roof = core::Roof{core::RoofShape::Flat, 0, 0};
  foundation.levels = 1;
  return std::optional<core::BuildingPart>{std::move(foundation)};
}

}  // namespace

support::Result<std::uint64_t, LandError> build_foundations(core::Map& map,
                                                            const core::TinSurfaceId& surface) {
  const core::TinSurface* land = map.tin_surfaces.get(surface);
  if (land == nullptr) return std::uint64_t{0};
  return build_foundations(map, core::terrain_grid(land->tin));
}

support::Result<std::uint64_t, LandError> build_foundations(core::Map& map,
                                                            const core::TerrainGrid& grid) {

  std::vector<core::BuildingPart> foundations;
  for (const core::Building& building : map.buildings) {
    const std::vector<const core::BuildingPart*> parts = core::building_parts_of(map, building.id);
    if (parts.empty()) continue;
    std::vector<double> lows;
    lows.reserve(parts.size());
    double base = kInf;
    for (const core::BuildingPart* part : parts) {
      lows.push_back(lowest_z(part->solid.footprint.ring));
      base = std::fmin(base, lows.back());
    }
    const double threshold = base + kGroundLevelBand;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      if (lows[k] > threshold) continue;  // stacked on another
      auto made = foundation_under(grid, building.id, *parts[k], lows[k]);
      if (!made) return support::fail(std::move(made).error());
      if (made.value()) foundations.push_back(std::move(*made.value()));
    }
  }

  std::uint64_t added = 0;
  for (core::BuildingPart& foundation : foundations) {
    if (map.building_parts.contains(foundation.id)) {
      return support::fail(LandError::already_on_map(foundation.id.str()));
    }
    const core::BuildingPartId id = foundation.id;
    const core::BuildingId building = foundation.building;
    (void)map.building_parts.insert(id, std::move(foundation));
    map.buildings.get_mut(building)->parts.push_back(id);
    ++added;
  }
  return added;
}

}  // namespace korvane::environment
