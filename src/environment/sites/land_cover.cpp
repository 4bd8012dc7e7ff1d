/*
 * Makes a polygon of an outline and puts it on the map as a land cover, with both refusals ahead
 * of the single insert.
 */
#include "environment/sites/land_cover.hpp"

#include <utility>

#include "core/geometry/rings.hpp"
#include "support/format.hpp"

namespace korvane::environment {

support::Result<core::LandCoverId, LandError> add_land_cover(
    core::Map& map, std::string_view group, std::string_view name, std::string kind,
    std::span<const core::Point3> outline, std::optional<core::SiteId> site,
    std::optional<core::TinSurfaceId> draped_on) {
  core::LandCoverId id = core::LandCoverId::named(support::format("{}/{}", group, name));
  auto ring = core::polygon_from_ring(outline);
  if (!ring) return support::fail(LandError::geometry_error(ring.error()));
  if (map.land_covers.contains(id)) return support::fail(LandError::already_on_map(id.str()));
  // The arguments held by value are moved from only here, once nothing can be refused any more.
  // The record carries the same id it is keyed by, so the two have to stay equal.
  core::LandCover cover{.id = id,
                        .site = std::move(site),
                        .kind = std::move(kind),
                        .area = core::Footprint{std::move(ring).value()},
                        .draped_on = std::move(draped_on)};
  map.land_covers.insert(id, std::move(cover));
  return id;
}

}  // namespace korvane::environment
