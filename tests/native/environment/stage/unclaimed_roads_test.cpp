#include "environment/stage/unclaimed_roads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"

using namespace korvane::core;
using namespace korvane::environment;

namespace {

TEST(UnclaimedRoads, LeaveOutClaimedRoadsMotorwaysAndSlipRoads) {
  Map map;
  std::vector<RoadId> roads;
  for (const char* name : {"a", "site", "junction", "corridor", "motorway", "ramp", "b"}) {
    roads.push_back(fixtures::add_road(map, name, {0, 0, 0}, {100, 0, 0}));
  }
  map.roads.get_mut(roads[4])->form = RoadForm::Motorway;
  map.roads.get_mut(roads[5])->form = RoadForm::SlipRoad;
  const std::vector<SiteRoad> site_roads = {{RoadId::named("site"), "works"}};
  // A road named inside one group is claimed, whatever the group's place in the list.
  const std::vector<JunctionSiteRoads> junctions = {
      {"works", {}}, {"yard", {RoadId::named("elsewhere"), RoadId::named("junction")}}};
  const std::vector<CorridorRoad> corridor_roads = {{RoadId::named("corridor"), "m1"}};
  EXPECT_EQ(unclaimed_roads(map, site_roads, junctions, corridor_roads),
            (std::vector<RoadId>{roads[0], roads[6]}));
  // Motorways and slip roads stay out even when nothing claims anything.
  EXPECT_EQ(unclaimed_roads(map, {}, {}, {}),
            (std::vector<RoadId>{roads[0], roads[1], roads[2], roads[3], roads[6]}));
}

}  // namespace
