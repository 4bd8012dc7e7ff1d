/*
 * Resolves a road to a site identifier by hash lookups, going from the most specific rule to the
 * fallback. The constructor builds the tables once, and they point at names held by the caller
 * instead of copying them. A name becomes an identifier only when a query selects it, so an
 * unusable name fails that query and not the construction.
 */
#include "environment/motorway/earthwork_cover_site.hpp"

#include <variant>

namespace korvane::environment {

namespace {

using SiteResult = support::Result<std::optional<core::SiteId>, core::SiteNameError>;

SiteResult slug_of(const std::string& name) {
  auto slug = core::site_slug(name);
  if (!slug) return support::fail(std::move(slug).error());
  return std::optional<core::SiteId>{std::move(slug).value()};
}

}  // namespace

EarthworkCoverSites::EarthworkCoverSites(const core::Map& map, const EnvironmentSpec& spec,
                                         std::span<const CorridorRoad> corridor_roads)
    : map_(&map) {
  for (const CorridorRoad& entry : corridor_roads) {
    // try_emplace leaves an existing key alone, so the first entry wins here and in the junction
    // table below.
    corridor_of_road_.try_emplace(entry.road, &entry.corridor);
    const core::Road* road = map.roads.get(entry.road);
    if (road != nullptr && road->junction) {
      corridor_in_junction_.try_emplace(*road->junction, &entry.corridor);
    }
  }
  auto_structure_roads_.insert(spec.auto_structure_roads.begin(), spec.auto_structure_roads.end());
  for (const SiteRoad& entry : spec.site_roads) site_of_road_.try_emplace(entry.road, &entry.site);
  if (!spec.corridors.empty()) first_corridor_ = &spec.corridors.front().name;
}

std::optional<const std::string*> EarthworkCoverSites::corridor_through_junction(
    const std::optional<core::LinkTarget>& link) const {
  // An absent link, or one whose target is not a junction, gives nothing, which lets site_of try
  // the other end.
  if (!link) return std::nullopt;
  const auto* junction = std::get_if<core::JunctionId>(&*link);
  if (junction == nullptr) return std::nullopt;
  const auto found = corridor_in_junction_.find(*junction);
  if (found == corridor_in_junction_.end()) return std::nullopt;
  return found->second;
}

SiteResult EarthworkCoverSites::site_of(const core::RoadId& road) const {
  if (const auto found = corridor_of_road_.find(road); found != corridor_of_road_.end()) {
    return slug_of(*found->second);
  }
  if (auto_structure_roads_.contains(road)) {
    const auto found = site_of_road_.find(road);
    // The empty site is a success and ends the search: such a road does not fall through to the
    // first corridor.
    if (found == site_of_road_.end()) return std::optional<core::SiteId>{};
    return slug_of(*found->second);
  }
  if (const core::Road* built = map_->roads.get(road)) {
    if (const auto corridor = corridor_through_junction(built->link.predecessor)) {
      return slug_of(**corridor);
    }
    if (const auto corridor = corridor_through_junction(built->link.successor)) {
      return slug_of(**corridor);
    }
  }
  if (first_corridor_ != nullptr) return slug_of(*first_corridor_);
  return std::optional<core::SiteId>{};
}

}  // namespace korvane::environment
