// Building generation on a built map: which lots a call may build on, the seed of each lot,
// what a failing rule set does, and how a call keeps clear of the buildings already standing.
#include "buildings/generate_buildings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"
#include "support/format.hpp"
#include "town_maps.hpp"

namespace korvane::buildings {
namespace {

using testing::built;
using testing::straight_town_road;

// Rectangles in plan, anticlockwise.
PlanRing box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<std::string> lot_names(const std::vector<BuildingLot>& lots) {
  std::vector<std::string> out;
  for (const BuildingLot& lot : lots) {
    out.push_back(support::format("{}/{}", lot.side == core::Side::Left ? "left" : "right",
                                  lot.number));
  }
  return out;
}

std::vector<std::string> ids(const core::Map& map) {
  std::vector<std::string> out;
  for (const core::Building& building : map.buildings) out.push_back(building.id.str());
  return out;
}

TEST(LotSeed, HashesTheLotKeyAndMixesInTheCallersSeed) {
  // FNV-1a 64 of the 17 bytes "road/main/right/3".
  const std::uint64_t key = 0xc53fc11fd6cb85baULL;
  const core::RoadId main("road/main");
  EXPECT_EQ(lot_seed(main, core::Side::Right, 3, 0), key);
  EXPECT_EQ(lot_seed(main, core::Side::Right, 3, 0xff), key ^ 0xff);
  EXPECT_NE(lot_seed(main, core::Side::Left, 3, 0), key);
}

TEST(PlaceLots, KeepsTheLotsOfTheRoadsInsideTheRegionsAndClearOfTheKeepOuts) {
  // 100 m along +x: four 14 m lots a side from station 17.5, 17 m apart; the left ones
  // span y 7.5 to 23.5, the right ones -7.5 to -23.5.
  const core::Map map = built({straight_town_road({0, 0, 0}, {100, 0, 0})});
  const std::vector<BuildingLot> lots = lay_out_lots(map, LotAttributes{});
  const std::vector<std::string> all{"left/0",  "left/1",  "left/2",  "left/3",
                                     "right/0", "right/1", "right/2", "right/3"};
  struct Case {
    const char* what;
    LotPlacement placement;
    std::vector<std::string> kept;
  };
  const std::vector<Case> cases{
      {"no limits", {}, all},
      {"its road listed", {{}, {}, std::vector<core::RoadId>{core::RoadId("road/main")}}, all},
      {"another road listed", {{}, {}, std::vector<core::RoadId>{core::RoadId("road/side")}}, {}},
      {"an empty road list", {{}, {}, std::vector<core::RoadId>{}}, {}},
      {"the left side", {{box(0, 0, 100, 30)}, {}, {}}, {"left/0", "left/1", "left/2", "left/3"}},
      {"a corner outside", {{box(0, 0, 50, 30)}, {}, {}}, {"left/0", "left/1"}},
      {"one region for each lot's corners",
       {{box(0, 0, 50, 30), box(50, -30, 100, 0)}, {}, {}},
       {"left/0", "left/1", "right/2", "right/3"}},
      {"a region of two points", {{{{0, 0}, {100, 30}}}, {}, {}}, {}},
      {"a keep-out inside a lot", {{}, {box(60, 10, 62, 12)}, {}},
       {"left/0", "left/1", "left/3", "right/0", "right/1", "right/2", "right/3"}},
      {"a keep-out crossing lots edge to edge", {{}, {box(40, -100, 41, 100)}, {}},
       {"left/0", "left/2", "left/3", "right/0", "right/2", "right/3"}},
      {"a keep-out in a gap", {{}, {box(32, -100, 34, 100)}, {}}, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lot_names(place_lots(lots, c.placement)), c.kept);
  }
}

constexpr const char* kBoxes =
    "Lot --> Size(scope.x - 2, 0, scope.z - 2) Center(XZ) Extrude(4) I(\"box\")";

TEST(GenerateBuildings, RulesThatFailOnEveryLotLeaveTheMapUntouched) {
  core::Map map = built({straight_town_road({0, 0, 0}, {100, 0, 0})});
  const core::Map before = map;
  LotPlacement left_only{{box(0, 0, 100, 30)}, {}, {}};
  auto failed = generate_buildings_for_map(map, {"Lot --> Extrude(nope)", 0}, left_only);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message(),
            "the rules parsed but derived nothing on any of the 4 lots of this map; the first "
            "one failed with: Unknown identifier 'nope' (not a parameter, attribute, or "
            "constant)");
  EXPECT_EQ(map, before);

  auto unparsed = generate_buildings_for_map(map, {"Lot --> Extrude(", 0}, {});
  ASSERT_FALSE(unparsed.ok());
  EXPECT_EQ(unparsed.error().kind, BuildingRulesError::Kind::Parse);
  EXPECT_EQ(map, before);
}

TEST(GenerateBuildings, LotsThatFailOrDeriveNothingAreNoError) {
  struct Case {
    const char* rules;
    std::size_t at_least;
  };
  // The first fails on some lots (seed 0) and builds on the others; NIL derives nothing.
  for (const Case& c : {Case{"Lot --> 50% Extrude(4) I(\"box\") | else: Extrude(nope)", 1},
                        Case{"Lot --> NIL", 0}}) {
    SCOPED_TRACE(c.rules);
    core::Map map = built({straight_town_road({0, 0, 0}, {100, 0, 0})});
    ASSERT_TRUE(generate_buildings_for_map(map, {c.rules, 0}, {}).ok());
    EXPECT_GE(map.buildings.size(), c.at_least);
    EXPECT_LT(map.buildings.size(), 8u);
  }
  core::Map no_roads;
  ASSERT_TRUE(generate_buildings_for_map(no_roads, {kBoxes, 0}, {}).ok());
  EXPECT_TRUE(no_roads.buildings.empty());
}

TEST(GenerateBuildings, ALaterCallKeepsClearOfTheBuildingsStanding) {
  core::Map map = built({straight_town_road({0, 0, 0}, {100, 0, 0})});
  ASSERT_TRUE(generate_buildings_for_map(map, {kBoxes, 0}, {}).ok());
  const core::Map first = map;
  ASSERT_EQ(map.buildings.size(), 8u);
  // The same lots again, other rules and seed: every lot is taken.
  ASSERT_TRUE(generate_buildings_for_map(map, {"Lot --> Extrude(9) I(\"tall\")", 5}, {}).ok());
  EXPECT_EQ(map, first);
}

TEST(GenerateBuildings, ABuildingWhoseIdentifierIsTakenIsDroppedWhole) {
  // 200 m road. The first call's 30 m lots stand only at the far end of the left side: lot 4
  // from station 151. The second call's 10 m lot 4 is at station 62.5, clear of it, and has
  // the same identifier, with two parts where the first has one.
  core::Map map = built({straight_town_road({0, 0, 0}, {200, 0, 0})});
  const std::string wide = std::string("attr LotWidth = 30\n") + kBoxes;
  ASSERT_TRUE(generate_buildings_for_map(map, {wide, 0}, {{box(140, 0, 200, 60)}, {}, {}}).ok());
  ASSERT_EQ(ids(map), std::vector<std::string>{"building/main/left/4/0"});
  const std::string stacked =
      "attr LotWidth = 10\n"
      "Lot --> Size(scope.x - 2, 0, scope.z - 2) Center(XZ) Extrude(8) "
      "Split(Y) { 4: Low | ~1: High }\n"
      "Low --> I(\"low\")\n"
      "High --> I(\"high\")\n";
  ASSERT_TRUE(generate_buildings_for_map(map, {stacked, 0}, {}).ok());
  const core::Building* kept = map.buildings.get(core::BuildingId("building/main/left/4/0"));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->kind, "box");
  EXPECT_EQ(kept->parts.size(), 1u);
  EXPECT_FALSE(map.building_parts.contains(core::BuildingPartId("part/main/left/4/0/1")));
  EXPECT_TRUE(map.buildings.contains(core::BuildingId("building/main/left/3/0")));
  EXPECT_EQ(map.building_parts.size(), 1 + 2 * (map.buildings.size() - 1));
  EXPECT_EQ(core::fixtures::validate(map), std::vector<std::string>{});
}

}  // namespace
}  // namespace korvane::buildings
