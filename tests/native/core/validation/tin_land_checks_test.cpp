/*
 * Checks the ties between sites, land covers and surfaces by comparing issue sentences. The
 * helpers write only one side of a tie: a cover or surface may name a site, and a site may list
 * covers, surfaces and roads, without the other side being touched. A test therefore builds a
 * consistent map by giving both sides and a broken one by leaving a side out. Most call one check
 * directly; the last runs the whole validation to fix the order of the steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "core/validation/land_checks.hpp"
#include "core/validation/validate_map.hpp"

using namespace korvane::core;

namespace {

using Texts = std::vector<std::string>;

Texts texts(const std::vector<ValidationIssue>& issues) {
  Texts out;
  for (const ValidationIssue& issue : issues) out.push_back(issue.message());
  return out;
}

Texts land_covers(const Map& map) {
  std::vector<ValidationIssue> issues;
  check_land_covers(map, issues);
  return texts(issues);
}

Texts sites(const Map& map) {
  std::vector<ValidationIssue> issues;
  check_sites(map, issues);
  return texts(issues);
}

void add_cover(Map& map, const char* name, std::string kind, const char* site = nullptr,
               const char* draped_on = nullptr) {
  LandCover cover;
  cover.id = LandCoverId::named(name);
  cover.kind = std::move(kind);
  if (site != nullptr) cover.site = SiteId::named(site);
  if (draped_on != nullptr) cover.draped_on = TinSurfaceId::named(draped_on);
  // The id is copied before the call because the cover is moved in the same argument list, where
  // the order of evaluation is not fixed. The other helpers do the same.
  const LandCoverId id = cover.id;
  map.land_covers.insert(id, std::move(cover));
}

void add_site(Map& map, const char* name, std::vector<const char*> covers,
              std::vector<const char*> surfaces = {}, std::vector<const char*> roads = {}) {
  Site site;
  site.id = SiteId::named(name);
  site.kind = "pit";
  for (const char* c : covers) site.land_covers.push_back(LandCoverId::named(c));
  for (const char* s : surfaces) site.surfaces.push_back(TinSurfaceId::named(s));
  for (const char* r : roads) site.roads.push_back(RoadId::named(r));
  const SiteId id = site.id;
  map.sites.insert(id, std::move(site));
}

// The surface has no triangles. The site check does not mind, but the whole validation reports it,
// which the last test makes use of.
void add_surface(Map& map, const char* name, const char* site = nullptr) {
  TinSurface surface;
  surface.id = TinSurfaceId::named(name);
  if (site != nullptr) surface.site = SiteId::named(site);
  const TinSurfaceId id = surface.id;
  map.tin_surfaces.insert(id, std::move(surface));
}

}  // namespace

TEST(TinLandChecks, ConsistentSitePasses) {
  Map map;
  add_site(map, "pit", {"floor"}, {"ground"});
  add_surface(map, "ground", "pit");
  add_cover(map, "floor", "gravel", "pit", "ground");
  EXPECT_EQ(land_covers(map), Texts{});
  EXPECT_EQ(sites(map), Texts{});
}

// A surface that names no site may be listed by several. A land cover gets no such freedom: in
// SiteIssues one that names no site is reported when a site lists it.
TEST(TinLandChecks, SitesShareTheLandThatNamesNoSite) {
  Map map;
  add_site(map, "pit", {}, {"land"});
  add_site(map, "heap", {}, {"land"});
  add_surface(map, "land");
  EXPECT_EQ(sites(map), Texts{});
}

TEST(TinLandChecks, LandCoverIssues) {
  Map map;
  add_site(map, "pit", {});
  add_cover(map, "blank", "   ");
  add_cover(map, "wide", "\xe3\x80\x80\t");  // an ideographic space and a tab
  add_cover(map, "hung", "water", nullptr, "gone");
  add_cover(map, "lost", "water", "nowhere");
  add_cover(map, "stray", "water", "pit");
  // The issues follow the order in which the covers were added, not that of their names: "wide"
  // comes before "hung".
  EXPECT_EQ(land_covers(map), (Texts{
                                  "landcover/blank: no kind; a land cover is the land being something",
                                  "landcover/wide: no kind; a land cover is the land being something",
                                  "landcover/hung refers to missing feature tin/gone",
                                  "landcover/lost refers to missing feature site/nowhere",
                                  "landcover/stray: names site site/pit, which does not list it",
                              }));
}

TEST(TinLandChecks, SiteIssues) {
  Map map;
  add_site(map, "pit", {"unnamed", "other", "gone"}, {"ground", "void"}, {"missing"});
  add_site(map, "heap", {});
  add_cover(map, "unnamed", "gravel");
  // This cover names heap, which does not list it. The site check reports only that pit lists it
  // wrongly; the missing entry in heap is for the land cover check, as with "stray" above.
  add_cover(map, "other", "gravel", "heap");
  add_surface(map, "ground", "heap");
  // Each site's covers come first, then its surfaces, then its roads, each in listed order. An
  // element that exists but disagrees opens the sentence itself, while for a missing one the site
  // does.
  EXPECT_EQ(sites(map), (Texts{
                            "landcover/unnamed: listed by site/pit but does not name it",
                            "landcover/other: listed by site/pit but does not name it",
                            "site/pit refers to missing feature landcover/gone",
                            "tin/ground: listed by site/pit but does not name it",
                            "site/pit refers to missing feature tin/void",
                            "site/pit refers to missing road road/missing",
                        }));
}

// The elements are added in the opposite order, site first and surface last, so the order of the
// issues can only come from the order of the steps. Each element has one fault, which gives one
// issue per step.
TEST(TinLandChecks, ValidationRunsSurfacesThenLandCoversThenSites) {
  Map map;
  add_site(map, "pit", {}, {}, {"missing"});
  add_cover(map, "blank", "");
  add_surface(map, "ground");
  EXPECT_EQ(texts(validate_map(map, ValidationOptions{})),
            (Texts{"tin/ground: no triangles; a surface is what its triangles cover",
                   "landcover/blank: no kind; a land cover is the land being something",
                   "site/pit refers to missing road road/missing"}));
}
