/*
 * Walks the junctions and reports those whose incoming roads share one site. The constructor
 * normalises the site names once, so next() only compares strings; each call resumes after the
 * junction where the last one stopped.
 */
#include "core/terrain/junction_site_roads.hpp"

#include "core/ids/names.hpp"

namespace korvane::core {

JunctionSiteRoadsIter::JunctionSiteRoadsIter(
    const Arena<Junction, JunctionId>& junctions,
    const std::unordered_map<RoadId, std::string>& road_sites)
    : junctions_(&junctions) {
  normalised_.reserve(road_sites.size());
  for (const auto& [road, site] : road_sites) normalised_.emplace(road, normalise_name(site));
}

std::optional<JunctionSiteRoads> JunctionSiteRoadsIter::next() {
  while (next_ < junctions_->size()) {
    const Junction& junction = (*junctions_)[next_++];
    if (junction.incoming_roads.empty()) continue;
    const std::string* site = nullptr;
    bool one_site = true;
    for (const RoadId& road : junction.incoming_roads) {
      const auto found = normalised_.find(road);
      // A road without a site rules the junction out as a differing name does; at the first road
      // site is still null, so there is nothing to compare.
      if (found == normalised_.end() || (site && *site != found->second)) {
        one_site = false;
        break;
      }
      site = &found->second;
    }
    // site is not null here: junctions without incoming roads were skipped, so the loop set it.
    if (one_site) return JunctionSiteRoads{*site, junction.connecting_roads};
  }
  return std::nullopt;
}

}  // namespace korvane::core
