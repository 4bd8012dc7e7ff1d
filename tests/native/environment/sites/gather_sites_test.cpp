// Gathering sites from the parts' land covers, the site roads, the junctions and corridors.
#include "environment/sites/gather_sites.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"

namespace korvane::environment {
namespace {

namespace fx = core::fixtures;
using core::LandCoverId;
using core::RoadId;

// The surface handed to the calls that drape; the tests expect it back unchanged in draped_on.
const core::TinSurfaceId kLand("tin/land");

// Makes a 10 by 10 square, anticlockwise at height 0, with its left edge at x. The word "pad" is
// fixed whatever the kind is, and it is what a refusal puts before the identifier, as in
// "pad/flat: ...".
SitePart part(std::string id, std::string kind, double x, std::optional<std::string> site) {
  return SitePart{.id = std::move(id),
                  .kind = std::move(kind),
                  .outline = {{x, 0, 0}, {x + 10, 0, 0}, {x + 10, 10, 0}, {x, 10, 0}},
                  .output = {},
                  .site = std::move(site),
                  .word = "pad"};
}

TEST(GatherSites, PartsFoundAndJoinSitesByTheirNormalisedNames) {
  core::Map map;
  core::LandGroups sites;
  const std::vector<SitePart> parts = {part("spoil", "stockpile", 0, "North Yard"),
                                       part("yard", "pad", 20, "north-yard"),
                                       part("creek", "water", 40, std::nullopt)};
  // The result counts parts, not sites: the water part has no site but still gets its land cover,
  // so three covers go with one site.
  ASSERT_EQ(drape_part_covers(map, parts, kLand, sites).value(), 3u);
  ASSERT_EQ(sites.size(), 1u);
  // Capitals are lowered, and the space and the hyphen both become an underscore, so the two
  // spellings share one key. The group keeps the first spelling, "North Yard", as its name.
  const core::LandGroup& yard = sites.at(core::SiteId("site/north_yard"));
  EXPECT_EQ(yard, (core::LandGroup{"North Yard",
                                   {LandCoverId("landcover/land/spoil"), LandCoverId("landcover/land/yard")},
                                   {},
                                   "works"}));
  const core::LandCover* creek = map.land_covers.get(LandCoverId("landcover/land/creek"));
  ASSERT_NE(creek, nullptr);
  EXPECT_EQ(creek->site, std::nullopt);
  EXPECT_EQ(creek->draped_on, kLand);
  EXPECT_EQ(map.land_covers[0].site, core::SiteId("site/north_yard"));

  // A pit joining the site makes it a mine.
  ASSERT_TRUE(drape_part_covers(map, {{part("deep", "pit", 60, "NORTH YARD")}}, std::nullopt, sites));
  // The groups carry over between calls: this third spelling reaches the entry the first call
  // made, and its kind changes from "works".
  EXPECT_EQ(sites.at(core::SiteId("site/north_yard")).kind, "open_pit_mine");
  EXPECT_EQ(map.land_covers.get(LandCoverId("landcover/land/deep"))->draped_on, std::nullopt);

  // A land cover a part's outline cannot make names the part; a taken identifier stays as the
  // land's own sentence.
  SitePart flat = part("flat", "pad", 80, std::nullopt);
  // Three points along y = 0, so the ring has points enough but no area.
  flat.outline = {{80, 0, 0}, {90, 0, 0}, {100, 0, 0}};
  EXPECT_EQ(drape_part_covers(map, {{flat}}, kLand, sites).error().message(),
            "pad/flat: land: the ring encloses no area, so it is a line and not a polygon");
  // This outline is a valid square at a new place, so the clash is purely one of identifiers.
  EXPECT_EQ(drape_part_covers(map, {{part("yard", "pad", 90, std::nullopt)}}, kLand, sites)
                .error()
                .message(),
            "landcover/land/yard is already on the map");
}

TEST(GatherSites, RoadsComeFromSiteRoadsJunctionsAndCorridors) {
  core::Map map;
  // Just a, b and x are put on the map. The call below still succeeds with c, d and m1 to m3
  // absent, whereas a site road that is absent is refused, as the Refusals test shows.
  for (const char* name : {"a", "b", "x"}) fx::add_two_way_road(map, name, {0, 0, 0}, {50, 0, 0});
  const auto road = [](const char* name) { return RoadId::named(name); };
  // j's incoming roads all belong to Works; k's do not (x has no site).
  (void)map.junctions.insert(core::JunctionId("junction/j"),
                             core::Junction{core::JunctionId("junction/j"), {}, {road("a"), road("b")},
                                            {road("c")}, {}});
  (void)map.junctions.insert(core::JunctionId("junction/k"),
                             core::Junction{core::JunctionId("junction/k"), {}, {road("a"), road("x")},
                                            {road("d")}, {}});
  EnvironmentSpec spec;
  // Both spellings normalise to site/works. That puts a and b in one site, which is what lets
  // junction j pass its road c on to it.
  spec.site_roads = {{road("a"), "Works"}, {road("b"), "works"}};
  spec.corridors.resize(2);
  spec.corridors[0].name = "WORKS";
  // No corridor road names this corridor, yet it still makes a site, with empty lists.
  spec.corridors[1].name = "Ring";
  // Corridor roads join the corridor whose name they give byte for byte.
  const std::vector<CorridorRoad> corridor_roads = {
      {road("m1"), "WORKS"}, {road("m2"), "works"}, {road("m3"), "WORKS"}};

  core::LandGroups sites;
  ASSERT_TRUE(gather_site_roads(map, spec, corridor_roads, sites));
  // Works collects a and b from the site roads, c through j, and m1 and m3 through the corridor
  // "WORKS". Road m2 stays out because "works" differs in bytes, though it would normalise to the
  // same site. The corridor turns the kind into "motorway" but leaves the earlier name.
  EXPECT_EQ(sites, (core::LandGroups{
                       {core::SiteId("site/ring"), {"Ring", {}, {}, "motorway"}},
                       {core::SiteId("site/works"),
                        {"Works", {}, {road("a"), road("b"), road("c"), road("m1"), road("m3")},
                         "motorway"}},
                   }));
}

TEST(GatherSites, Refusals) {
  core::Map map;
  core::LandGroups sites;
  auto draped = drape_part_covers(map, {{part("spoil", "stockpile", 0, "!!!")}}, kLand, sites);
  ASSERT_FALSE(draped.ok());
  EXPECT_EQ(draped.error().message(), "a site named \"!!!\" has nothing to name it after");
  // The refusal comes before the part's land cover is stored, so the map stays empty.
  EXPECT_TRUE(map.land_covers.empty());

  EnvironmentSpec spec;
  spec.site_roads = {{RoadId::named("gone"), "Works"}};
  auto gathered = gather_site_roads(map, spec, {}, sites);
  ASSERT_FALSE(gathered.ok());
  EXPECT_EQ(gathered.error().message(), "road/gone is no road on the map");

  // With the absent road gone from the spec, the corridor's name is the one thing left to refuse.
  spec.site_roads.clear();
  spec.corridors.resize(1);
  // A space and a hyphen are separators, so normalising leaves nothing to build an identifier
  // from.
  spec.corridors[0].name = " - ";
  gathered = gather_site_roads(map, spec, {}, sites);
  ASSERT_FALSE(gathered.ok());
  EXPECT_EQ(gathered.error().message(), "a site named \" - \" has nothing to name it after");
}

}  // namespace
}  // namespace korvane::environment
