/*
 * Finds or creates a site's group in the caller's map, through one lookup shared by both kinds.
 * Name and kind count only on insertion: asking for a motorway under an identifier already held as
 * works returns the works group.
 */
#include "core/terrain/land_groups.hpp"

namespace korvane::core {

namespace {

LandGroup& entry(LandGroups& groups, const SiteId& id, std::string_view name,
                 std::string_view kind) {
  auto found = groups.find(id);
  if (found == groups.end()) {
    found = groups.emplace(id, LandGroup{std::string(name), {}, {}, std::string(kind)}).first;
  }
  return found->second;
}

}  // namespace

LandGroup& land_group_entry_works(LandGroups& groups, const SiteId& id, std::string_view name) {
  return entry(groups, id, name, "works");
}

LandGroup& land_group_entry_motorway(LandGroups& groups, const SiteId& id,
                                     std::string_view name) {
  return entry(groups, id, name, "motorway");
}

}  // namespace korvane::core
