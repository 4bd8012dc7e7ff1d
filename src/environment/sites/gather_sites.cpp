/*
 * Puts the site parts' land covers on the map and fills a LandGroups with the covers and roads of
 * each site. Names pass through site_key, so two spellings that normalise alike share one group.
 * Both gathering functions add to what the groups already hold, and corridors come last,
 * overwriting the kind of the group they join.
 */
#include "environment/sites/gather_sites.hpp"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/terrain/junction_site_roads.hpp"
#include "core/terrain/site_slug.hpp"
#include "environment/sites/land_cover.hpp"
#include "environment/sites/lent_junction_roads.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::environment {

support::Result<core::SiteId, EnvironmentError> site_key(std::string_view name) {
  auto slug = core::site_slug(name);
  if (!slug) return support::fail(EnvironmentError::message_text(slug.error().message()));
  return std::move(slug).value();
}

namespace {

// A land cover a part's outline could not make, said to be the part's: "pad/yard: land: ...".
EnvironmentError part_failure(const SitePart& part, LandError error) {
  // The message for a taken identifier already names it, so the error passes through whole and its
  // kind stays readable to the caller.
  if (error.kind == LandError::Kind::AlreadyOnMap) {
    return EnvironmentError::land_error(std::move(error));
  }
  return EnvironmentError::message_text(
      support::format("{}/{}: {}", part.word, part.id, error.message()));
}

}  // namespace

support::Result<std::uint64_t, EnvironmentError> drape_part_covers(
    core::Map& map, std::span<const SitePart> parts, const std::optional<core::TinSurfaceId>& land,
    core::LandGroups& sites) {
  std::uint64_t added = 0;
  for (const SitePart& part : parts) {
    std::optional<core::SiteId> site;
    // The site is resolved before the cover is made, so a name that normalises to nothing fails
    // without adding this part's cover.
    if (part.site) {
      KORVANE_TRY_ASSIGN(site, site_key(*part.site));
    }
    auto cover = add_land_cover(map, "land", part.id, part.kind, part.outline, site, land);
    if (!cover) return support::fail(part_failure(part, std::move(cover).error()));
    ++added;
    if (!site) continue;
    core::LandGroup& group = core::land_group_entry_works(sites, *site, *part.site);
    group.land_covers.push_back(std::move(cover).value());
    // Nothing in this loop sets the kind back, so a pit decides it whether it comes before or
    // after the site's other parts.
    if (part.kind == "pit") group.kind = "open_pit_mine";
  }
  return added;
}

support::Result<void, EnvironmentError> gather_site_roads(
    const core::Map& map, const EnvironmentSpec& spec,
    std::span<const CorridorRoad> corridor_roads, core::LandGroups& sites) {
  for (const SiteRoad& entry : spec.site_roads) {
    if (!map.roads.contains(entry.road)) {
      return support::fail(
          EnvironmentError::message_text(support::format("{} is no road on the map", entry.road)));
    }
    KORVANE_TRY_ASSIGN(const core::SiteId site, site_key(entry.site));
    core::land_group_entry_works(sites, site, entry.site).roads.push_back(entry.road);
  }

  // Runs after the site roads so that sites they have just founded can receive lent roads. A site
  // not yet gathered is skipped, not founded.
  for (core::JunctionSiteRoads& lent : lent_junction_roads(map, spec.site_roads)) {
    const auto found = sites.find(core::SiteId::named(lent.site));
    if (found == sites.end()) continue;
    std::vector<core::RoadId>& roads = found->second.roads;
    roads.insert(roads.end(), std::make_move_iterator(lent.roads.begin()),
                 std::make_move_iterator(lent.roads.end()));
  }

  // Each corridor's roads in list order, looked up by its name.
  std::unordered_map<std::string_view, std::vector<core::RoadId>> corridor_road_lists;
  // The keys are views of the strings inside corridor_roads, which must stay unchanged while the
  // lookup is in use.
  for (const CorridorRoad& entry : corridor_roads) {
    corridor_road_lists[entry.corridor].push_back(entry.road);
  }
  for (const CorridorSpec& corridor : spec.corridors) {
    KORVANE_TRY_ASSIGN(const core::SiteId site, site_key(corridor.name));
    core::LandGroup& group = core::land_group_entry_motorway(sites, site, corridor.name);
    group.kind = "motorway";
    const auto found = corridor_road_lists.find(corridor.name);
    // A corridor without roads still keeps the motorway group made above.
    if (found == corridor_road_lists.end()) continue;
    group.roads.insert(group.roads.end(), found->second.begin(), found->second.end());
  }
  return {};
}

}  // namespace korvane::environment
