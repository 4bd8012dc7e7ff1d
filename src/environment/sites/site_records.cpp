/*
 * Moves each gathered land group into a Site record on the map and counts the records added.
 */
#include "environment/sites/site_records.hpp"

#include <utility>
#include <vector>

namespace korvane::environment {

support::Result<std::uint64_t, LandError> add_site_records(
    core::Map& map, core::LandGroups groups, const std::optional<core::TinSurfaceId>& land) {
  std::uint64_t added = 0;
  for (auto& [id, group] : groups) {
    core::Site site{.id = id,
                    .name = std::move(group.name),
                    .kind = std::move(group.kind),
                    .land_covers = std::move(group.land_covers),
                    .surfaces = land ? std::vector<core::TinSurfaceId>{*land}
                                     : std::vector<core::TinSurfaceId>{},
                    .roads = std::move(group.roads)};
    // A true result from insert means the identifier was refused. Sites inserted earlier in the
    // loop stay on the map, and id is still valid here because the record took a copy.
    if (map.sites.insert(id, std::move(site))) return support::fail(LandError::already_on_map(id.str()));
    ++added;
  }
  return added;
}

}  // namespace korvane::environment
