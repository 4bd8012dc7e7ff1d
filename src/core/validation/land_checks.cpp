// Land covers and sites, and the lists that tie them to each other and to TIN surfaces.
#include "core/validation/land_checks.hpp"

#include "core/validation/feature_issues.hpp"
#include "core/validation/listing_index.hpp"
#include "support/format.hpp"
#include "support/utf8.hpp"

namespace korvane::core {

namespace {

// Every member a site lists must be on the map and name the site back; with `shared`, a
// member that names no site may be listed by any (the land is one surface that every site
// stands on and that belongs to none).
template <class A, class I>
void check_site_members(const SiteId& site, const std::vector<I>& members, const A& arena,
                        bool shared, std::vector<ValidationIssue>& issues) {
  for (const I& id : members) {
    const auto* member = arena.get(id);
    if (member == nullptr) {
      add_missing_feature(issues, site.text(), id.text());
    } else if (member->site ? *member->site != site : !shared) {
      add_feature_invalid(issues, id.text(),
                          support::format("listed by {} but does not name it", site));
    }
  }
}

}  // namespace

void check_land_covers(const Map& map, std::vector<ValidationIssue>& issues) {
  const ListingIndex site_covers(
      map.sites, [](const Site& site) -> const std::vector<LandCoverId>& { return site.land_covers; });
  for (const LandCover& cover : map.land_covers) {
    const std::string_view name = cover.id.text();
    if (support::trim_white_space(cover.kind).empty()) {
      add_feature_invalid(issues, name, "no kind; a land cover is the land being something");
    }
    if (cover.draped_on && !map.tin_surfaces.contains(*cover.draped_on)) {
      add_missing_feature(issues, name, cover.draped_on->text());
    }
    if (cover.site) {
      if (const auto site = map.sites.position_of(*cover.site)) {
        if (!site_covers.lists(*site, name)) {
          add_feature_invalid(issues, name,
                              support::format("names site {}, which does not list it", *cover.site));
        }
      } else {
        add_missing_feature(issues, name, cover.site->text());
      }
    }
  }
}

void check_sites(const Map& map, std::vector<ValidationIssue>& issues) {
  for (const Site& site : map.sites) {
    check_site_members(site.id, site.land_covers, map.land_covers, false, issues);
    check_site_members(site.id, site.surfaces, map.tin_surfaces, true, issues);
    for (const RoadId& road : site.roads) {
      if (!map.roads.contains(road)) {
        issues.emplace_back(ValidationIssue::MissingRoad{site.id.str(), road});
      }
    }
  }
}

}  // namespace korvane::core
