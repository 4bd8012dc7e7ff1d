// The sites the environment stage gathers before it puts them on the map, by identifier.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/id.hpp"

namespace korvane::core {

struct LandGroup {
  std::string name;  // the site's name as given
  std::vector<LandCoverId> land_covers;
  std::vector<RoadId> roads;
  std::string kind;  // "works", "open_pit_mine" or "motorway"

  friend bool operator==(const LandGroup&, const LandGroup&) = default;
};

// In identifier order (byte order of the texts).
using LandGroups = std::map<SiteId, LandGroup>;

// The group of that identifier; when absent, one named `name` with empty lists and the kind
// word "works" (resp. "motorway") is inserted first. An existing group is left as it is.
LandGroup& land_group_entry_works(LandGroups& groups, const SiteId& id, std::string_view name);
LandGroup& land_group_entry_motorway(LandGroups& groups, const SiteId& id, std::string_view name);

}  // namespace korvane::core
