// Which site a land cover of a road's earthworks belongs to.
#include "environment/motorway/earthwork_cover_site.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"

namespace korvane::environment {
namespace {

namespace fx = core::fixtures;
using core::RoadId;

CorridorSpec corridor(std::string name) {
  CorridorSpec spec;
  spec.name = std::move(name);
  return spec;
}

// Roads m (a corridor road), auto_site and auto_bare (auto structures, the first given a
// site), inside (a corridor road of B within junction/j), feeds (starting at junction/j),
// leaves (ending at it) and plain.
struct Fixture {
  core::Map map;
  EnvironmentSpec spec;
  std::vector<CorridorRoad> corridor_roads;

  Fixture() {
    const char* names[] = {"m", "auto_site", "auto_bare", "inside", "feeds", "leaves", "plain"};
    double y = 0;
    for (const char* name : names) {
      fx::add_two_way_road(map, name, {0, y, 0}, {50, y, 0});
      y += 20;
    }
    const core::JunctionId j("junction/j");
    fx::road_of(map, RoadId::named("inside")).junction = j;
    fx::road_of(map, RoadId::named("feeds")).link.predecessor = j;
    fx::road_of(map, RoadId::named("leaves")).link.successor = j;
    spec.corridors = {corridor("Ring Road"), corridor("B")};
    corridor_roads = {{RoadId::named("m"), "M Way"}, {RoadId::named("inside"), "B"}};
    spec.auto_structure_roads = {RoadId::named("auto_site"), RoadId::named("auto_bare")};
    spec.site_roads = {{RoadId::named("auto_site"), "Quarry Yard"}};
  }

  std::string site_of(const std::string& road) const {
    const EarthworkCoverSites sites(map, spec, corridor_roads);
    auto site = sites.site_of(RoadId::named(road));
    if (!site) return "error: " + site.error().message();
    return site.value() ? site.value()->str() : "none";
  }
};

TEST(EarthworkCoverSite, TheFirstRuleThatAppliesNamesTheSite) {
  const Fixture f;
  const std::pair<const char*, const char*> cases[] = {
      {"m", "site/m_way"},                // its own corridor
      {"auto_site", "site/quarry_yard"},  // the site it was given
      {"auto_bare", "none"},              // no site given: none, corridors or not
      {"feeds", "site/b"},                // the corridor road in the junction at its start
      {"leaves", "site/b"},               // ... or at its end
      {"plain", "site/ring_road"},        // the first corridor
      {"not_on_map", "site/ring_road"},
  };
  for (const auto& [road, site] : cases) EXPECT_EQ(f.site_of(road), site) << road;
}

TEST(EarthworkCoverSite, WithoutCorridorsARoadOfNoneBelongsToNone) {
  Fixture f;
  f.spec.corridors.clear();
  EXPECT_EQ(f.site_of("plain"), "none");
  f.corridor_roads[0].corridor = "!!!";
  EXPECT_EQ(f.site_of("m"), "error: a site named \"!!!\" has nothing to name it after");
}

}  // namespace
}  // namespace korvane::environment
