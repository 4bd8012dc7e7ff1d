/*
 * Turns the gathered site output into the land surface, then lays covers and site records on it.
 * build_stage_land has to run first: build_stage_sites takes the surface's identifier from
 * `build.outcome.land` and goes on without land when that is empty. Failures of the land code
 * arrive as LandError and are wrapped by land_failure.
 */
#include "environment/stage/land_steps.hpp"

#include <optional>
#include <utility>

#include "core/terrain/land_groups.hpp"
#include "core/terrain/terrain_grid.hpp"
#include "environment/land/foundations.hpp"
#include "environment/land/land_surface.hpp"
#include "environment/land/support_bases.hpp"
#include "environment/motorway/earthwork_cover_site.hpp"
#include "environment/motorway/motorway_covers.hpp"
#include "environment/sites/gather_sites.hpp"
#include "environment/sites/site_records.hpp"
#include "support/fault.hpp"
#include "support/try.hpp"

namespace korvane::environment {

namespace {

// Whether the map states its land: building rules alone never make it.
bool land_wanted(const core::Map& map, const EnvironmentSpec& spec, const StageBuild& build) {
  // One reason is enough: a map that already holds a bridge gets land even when the description is
  // otherwise empty.
  return !build.parts.empty() || !spec.hills.empty() || !spec.corridors.empty() ||
         !spec.auto_structure_roads.empty() || spec.ground.has_value() ||
         !map.structures.empty();
}

EnvironmentError land_failure(LandError error) {
  return EnvironmentError::land_error(std::move(error));
}

}  // namespace

support::Result<void, EnvironmentError> build_stage_land(core::Map& map,
                                                         const EnvironmentSpec& spec,
                                                         StageBuild& build) {
  if (!land_wanted(map, spec, build)) return {};
  auto land =
      build_land_surface(map, "land", build.ground, std::move(build.site), build.cancellation);
  // The output was given away above, so it is put back to a known empty state, on failure as well
  // as success. Whatever should shape the land must be in `build.site` before this step.
  build.site = {};
  if (!land) return support::fail(land_failure(std::move(land).error()));
  const core::TinSurface* surface = map.tin_surfaces.get(land.value().surface);
  KORVANE_ASSERT(surface != nullptr, "just built");
  // One grid on the land serves both; adding foundations leaves the surface in place.
  const core::TerrainGrid grid = core::terrain_grid(surface->tin, build.cancellation);
  // terrain_grid takes the cancellation but returns a plain grid with no error, so the stop is
  // asked about here, before the grid is used.
  if (build.cancellation && build.cancellation->stop_requested_now()) {
    return support::fail(EnvironmentError::stopped());
  }
  set_support_bases(map, grid);
  auto foundations = build_foundations(map, grid);
  if (!foundations) return support::fail(land_failure(std::move(foundations).error()));
  build.outcome.foundations_added = foundations.value();
  // Moved out last: the surface identifier in `land` is read above, and a failure on the way
  // leaves the outcome without this land.
  build.outcome.land = std::move(land).value();
  return {};
}

support::Result<void, EnvironmentError> build_stage_sites(core::Map& map,
                                                          const EnvironmentSpec& spec,
                                                          StageBuild& build) {
  std::optional<core::TinSurfaceId> land;
  if (build.outcome.land) land = build.outcome.land->surface;
  // Filled by the three gathering calls below and then given up to add_site_records, which must
  // therefore come after them all.
  core::LandGroups sites;
  KORVANE_TRY_ASSIGN(const std::uint64_t part_covers,
                     drape_part_covers(map, build.parts, land, sites));
  KORVANE_TRY(gather_site_roads(map, spec, build.corridor_roads, sites));
  const EarthworkCoverSites cover_sites(map, spec, build.corridor_roads);
  KORVANE_TRY_ASSIGN(const std::uint64_t motorway_covers,
                     add_motorway_covers(map, build.motorway_covers, cover_sites, land, sites));
  // Both sources count together: 3 covers from parts and 2 from the motorway give 5.
  build.outcome.land_covers_added = part_covers + motorway_covers;
  auto added = add_site_records(map, std::move(sites), land);
  if (!added) return support::fail(land_failure(std::move(added).error()));
  build.outcome.sites_added = added.value();
  return {};
}

}  // namespace korvane::environment
