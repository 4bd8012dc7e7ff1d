/*
 * Turns earthwork outlines into land covers one by one, stopping at the first error with the
 * covers before it already on the map.
 */
#include "environment/motorway/motorway_covers.hpp"

#include <map>
#include <string>
#include <utility>

#include "environment/sites/land_cover.hpp"
#include "support/format.hpp"

namespace korvane::environment {

support::Result<std::uint64_t, EnvironmentError> add_motorway_covers(
    core::Map& map, std::span<const MotorwayLandCover> covers, const EarthworkCoverSites& sites,
    const std::optional<core::TinSurfaceId>& land, core::LandGroups& groups) {
  std::map<std::string, std::uint64_t, std::less<>> met;  // covers of each kind so far
  std::uint64_t added = 0;
  for (const MotorwayLandCover& cover : covers) {
    auto site = sites.site_of(cover.road);
    if (!site) return support::fail(EnvironmentError::message_text(site.error().message()));
    // The number is taken before the outline is judged, so if the second of three cuttings is
    // dropped, the others are cutting/0 and cutting/2.
    const std::string name = support::format("{}/{}", cover.kind, met[cover.kind]++);

    // end() stands both for no site and for a site without a group, so one test guards the name
    // and the list.
    const auto group = site.value() ? groups.find(*site.value()) : groups.end();
    std::optional<core::SiteId> named;
    if (group != groups.end()) named = group->first;
    auto id = add_land_cover(map, "land", name, cover.kind, cover.outline, std::move(named), land);
    if (!id) {
      if (id.error().kind == LandError::Kind::Geometry) continue;
      return support::fail(EnvironmentError::land_error(std::move(id).error()));
    }
    ++added;
    if (group != groups.end()) group->second.land_covers.push_back(std::move(id).value());
  }
  return added;
}

}  // namespace korvane::environment
