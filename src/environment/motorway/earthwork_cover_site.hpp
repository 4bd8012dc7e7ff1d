// Which site a land cover of a road's earthworks belongs to.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "core/terrain/site_slug.hpp"
#include "environment/records/environment_desc.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Indexes the corridor roads being worked, the auto-structure roads and the site roads once;
// the map, the environment and the corridor roads must outlive it.
class EarthworkCoverSites {
 public:
  EarthworkCoverSites(const core::Map& map, const EnvironmentSpec& spec,
                      std::span<const CorridorRoad> corridor_roads);

  // The first rule that applies: a corridor road being worked belongs to the corridor of the
  // first entry naming it; an auto-structure road to the site of the first site-road entry
  // naming it, or to none; a road whose start (else end) leads into a junction holding a
  // corridor road being worked to that road's corridor (the first such entry); any other
  // road to the first corridor of the description, or to none without one. A name with
  // nothing to make an identifier of is the error.
  support::Result<std::optional<core::SiteId>, core::SiteNameError> site_of(
      const core::RoadId& road) const;

 private:
  std::optional<const std::string*> corridor_through_junction(
      const std::optional<core::LinkTarget>& link) const;

  const core::Map* map_;
  std::unordered_map<core::RoadId, const std::string*> corridor_of_road_;
  std::unordered_set<core::RoadId> auto_structure_roads_;
  std::unordered_map<core::RoadId, const std::string*> site_of_road_;
  std::unordered_map<core::JunctionId, const std::string*> corridor_in_junction_;
  const std::string* first_corridor_ = nullptr;
};

}  // namespace korvane::environment
