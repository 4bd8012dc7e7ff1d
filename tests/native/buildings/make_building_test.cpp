/*
 * Checks how make_building turns a DerivedBuilding and its lot into a building with numbered
 * parts. The helpers supply a lot and parts on simple rings, and the tests vary the road name, the
 * soundness of the parts, or the ratio of wall to floor height. The building lists its part ids
 * and each part names its building, so the links are compared in both directions. When no part can
 * be kept there is no result at all.
 */
#include "buildings/make_building.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane::buildings {
namespace {

const PlanRing kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};

// The station is fixed because only the frontage check reads it; the identifiers are made from
// road, side and number.
BuildingLot lot_on(const char* road, core::Side side, std::uint64_t number) {
  BuildingLot lot;
  lot.road = core::RoadId(road);
  lot.side = side;
  lot.number = number;
  lot.station = 42.5;
  return lot;
}

DerivedPart part(std::string kind, PlanRing ring, double base, double top) {
  return DerivedPart{std::move(kind), std::move(ring), core::Roof{}, base, top};
}

std::vector<std::string> part_ids(const MadeBuilding& made) {
  std::vector<std::string> out;
  for (const core::BuildingPart& p : made.parts) out.emplace_back(p.id.text());
  return out;
}

TEST(MakeBuilding, IdentifiersNameRoadSideLotAndIndex) {
  struct Case {
    const char* road;
    core::Side side;
    std::uint64_t number;
    std::uint64_t index;
    std::string building;
  };
  // A leading road/ is dropped from the name, a name without it is taken whole, and a bare road/
  // leaves an empty segment, hence the double slash.
  const Case cases[] = {
      {"road/high_street", core::Side::Right, 7, 0, "building/high_street/right/7/0"},
      {"high_street", core::Side::Left, 0, 3, "building/high_street/left/0/3"},
      {"road/", core::Side::Left, 1, 1, "building//left/1/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.building);
    // Made afresh for each case, because the call below moves from it.
    DerivedBuilding derived{"shop", {part("shop", kSquare, 0, 3)}};
    const auto made = make_building(std::move(derived), lot_on(c.road, c.side, c.number),
                                    c.index, 3.2);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->building.id.text(), c.building);
    EXPECT_EQ(made->building.kind, "shop");
    EXPECT_EQ(made->building.frontage, (core::Frontage{core::RoadId(c.road), c.side, 42.5}));
    EXPECT_EQ(made->building.parts, std::vector<core::BuildingPartId>{made->parts[0].id});
    EXPECT_EQ(made->parts[0].building, made->building.id);
  }
  const auto made = make_building(DerivedBuilding{"shop", {part("shop", kSquare, 0, 3)}},
                                  lot_on("road/high_street", core::Side::Right, 7), 0, 3.2);
  EXPECT_EQ(made->parts[0].id.text(), "part/high_street/right/7/0/0");
}

TEST(MakeBuilding, UnusablePartsAreDroppedAndTheKeptOnesNumberedFromZero) {
  // Building 2 of its lot: the first derived parts cannot be built.
  DerivedBuilding derived{
      "shop",
      {part("shop", kSquare, 3, 3),                          // no wall
       part("shop", kSquare, 3, 2),                          // upside down
       part("shop", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 0, 3),  // collinear
       part("shop", {{0, 0}, {1, 0}, {1, 1e-10}, {0, 1e-10}}, 0, 3),  // collapses to 2 points
       part("shop", {{0, 0}, {4, 0}, {4, std::nan("")}}, 0, 3),
       part("shop", kSquare, 0, 6.4), part("offices", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 6.4, 9)}};
  // Five of the seven parts go, so the sixth and seventh become 0 and 1. The ids read lot 1,
  // building 2, then the part.
  const auto made =
      make_building(std::move(derived), lot_on("road/a", core::Side::Left, 1), 2, 3.2);
  ASSERT_TRUE(made);
  EXPECT_EQ(part_ids(*made), (std::vector<std::string>{"part/a/left/1/2/0", "part/a/left/1/2/1"}));
  // A part of the building's own kind has none of its own.
  EXPECT_EQ(made->parts[0].kind, std::nullopt);
  EXPECT_EQ(made->parts[1].kind, "offices");
  // The clockwise ring comes out reversed; the anticlockwise one as it was.
  const std::vector<core::Point3> lower = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  // Reversal starts from the last derived point, (2, 0), and z is the part's base, 6.4.
  const std::vector<core::Point3> upper = {{2, 0, 6.4}, {2, 2, 6.4}, {0, 2, 6.4}, {0, 0, 6.4}};
  EXPECT_EQ(made->parts[0].solid.footprint.ring, lower);
  EXPECT_EQ(made->parts[1].solid.footprint.ring, upper);
  EXPECT_DOUBLE_EQ(made->parts[1].solid.wall_height, 9 - 6.4);

  // Its only part has its base equal to its top, so nothing is kept and the result is empty.
  DerivedBuilding nothing{"shop", {part("shop", kSquare, 1, 1)}};
  EXPECT_FALSE(make_building(std::move(nothing), lot_on("road/a", core::Side::Left, 1), 0, 3.2));
}

TEST(MakeBuilding, LevelsAreWallsInFloorsRoundedAtLeastOneAndClamped) {
  struct Case {
    double wall;
    double floor;
    std::uint32_t levels;
  };
  // On paper 4.8 / 3.2 is exactly 1.5, but the quotient of the doubles falls below it and rounds
  // to 1, so a tolerance added before rounding would break that case. The last case comes to 1e15
  // floors, clamped to the largest std::uint32_t.
  const Case cases[] = {
      {9.5, 3.2, 3},  // 2.96875
      {1, 3.2, 1},    // 0.3125 raised to 1
      {8, 3.2, 3},    // 2.5 rounds away from zero
      {4.8, 3.2, 1},  // a hair below 1.5
      {1e12, 1e-3, 4294967295u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wall);
    const auto made = make_building(DerivedBuilding{"x", {part("x", kSquare, 0, c.wall)}},
                                    lot_on("road/a", core::Side::Right, 0), 0, c.floor);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->parts[0].levels, c.levels);
  }
}

}  // namespace
}  // namespace korvane::buildings
