/*
 * Checks where lay_out_lots puts building lots along a road and which outer edges road_edges_at
 * reports. The lot tests build a small map, lay it out with default LotAttributes and compare it
 * with positions worked out by hand, so the figures rest on those defaults: lots 14 m wide and 16
 * m deep, 3 m gaps, 10 m corner clearance, 4 m setback. A road's whole left run comes before its
 * right run, and several tests index into that order.
 */
#include "buildings/lots.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "town_maps.hpp"

namespace korvane::buildings {
namespace {

using testing::built;
using testing::straight_town_road;
using testing::town_road;

void expect_point(const core::Point3& got, const core::Point3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

void expect_vector(const core::PlanPoint& got, const core::PlanPoint& want) {
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
}

std::vector<std::uint64_t> numbers(const std::vector<BuildingLot>& lots, core::Side side) {
  std::vector<std::uint64_t> out;
  for (const BuildingLot& lot : lots) {
    if (lot.side == side) out.push_back(lot.number);
  }
  return out;
}

TEST(Lots, RunsAreCentredBetweenTheCornerClearancesOnBothSides) {
  // 100 m rising 10 m: usable 80, four lots of 14 m with 3 m gaps from station 17.5.
  const core::Map map = built({straight_town_road({0, 0, 0}, {100, 0, 10})});
  const std::vector<BuildingLot> lots = lay_out_lots(map, LotAttributes{});
  // A fifth lot would need 5 x 14 + 4 x 3 = 82 m, more than the 80 usable.
  ASSERT_EQ(lots.size(), 8u);
  for (std::uint64_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const double s0 = 17.5 + 17.0 * static_cast<double>(k);
    // For k = 0 the front corners stand at stations 17.5 and 31.5, heights 1.75 and 3.15, so z is
    // 2.45.
    const double z = (s0 + 7) * 0.1;  // the mean of both front corners' heights
    const BuildingLot& left = lots[k];
    const BuildingLot& right = lots[4 + k];
    for (const BuildingLot* lot : {&left, &right}) {
      EXPECT_EQ(lot->road, core::RoadId("road/main"));
      EXPECT_EQ(lot->number, k);
      EXPECT_NEAR(lot->station, s0 + 7, 1e-12);
      EXPECT_NEAR(lot->width, 14, 1e-9);
      EXPECT_EQ(lot->depth, 16);
    }
    // Front corners 3.5 m of lane and 4 m of setback from the reference line.
    EXPECT_EQ(right.side, core::Side::Right);
    expect_point(right.origin, {s0, -7.5, z});
    expect_vector(right.u, {1, 0});
    expect_vector(right.v, {0, -1});
    // On the left the origin is the corner at the higher station and u runs back.
    EXPECT_EQ(left.side, core::Side::Left);
    expect_point(left.origin, {s0 + 14, 7.5, z});
    expect_vector(left.u, {-1, 0});
    expect_vector(left.v, {0, 1});
  }
}

TEST(Lots, ARoadShorterThanOneLotBetweenItsClearancesHasNone) {
  struct Case {
    double length;
    std::size_t lots;
  };
  // Two 10 m clearances and one 14 m lot make exactly 34 m; at 33.9 only 13.9 m is left, too
  // little for a lot.
  for (const Case c : {Case{34, 2}, Case{33.9, 0}}) {
    SCOPED_TRACE(c.length);
    const auto lots =
        lay_out_lots(built({straight_town_road({0, 0, 0}, {c.length, 0, 0})}), LotAttributes{});
    ASSERT_EQ(lots.size(), c.lots);
    // Exactly one lot's width left: one lot, centred on the road.
    for (const BuildingLot& lot : lots) EXPECT_NEAR(lot.station, 17, 1e-12);
  }
}

TEST(Lots, JunctionRoadsCarryNone) {
  const core::Map map = built(core::fixtures::four_arm_crossroads());
  std::size_t connecting = 0;
  for (const core::Road& road : map.roads) connecting += road.junction.has_value();
  // Without this guard the last loop could pass on a map that has no junction roads, proving
  // nothing.
  ASSERT_GT(connecting, 0u);
  // Each arm has 30 m between its clearances, and a second lot would need 14 + 3 + 14 = 31 m.
  const auto lots = lay_out_lots(map, LotAttributes{});
  // 50 m arms: one lot a side.
  ASSERT_EQ(lots.size(), 8u);
  for (const BuildingLot& lot : lots) EXPECT_FALSE(map.roads.get(lot.road)->junction);
}

TEST(Lots, OnACurveTheWidthIsTheChordBetweenTheFrontCorners) {
  // Turning left on a 50 m radius: the left lots lie inside the bend.
  const core::Curve arc{core::Arc3{{0, 0, 0}, 0, 1.0 / 50, 60, 0}};
  const auto lots = lay_out_lots(built({town_road(arc, "bend")}), LotAttributes{});
  ASSERT_EQ(lots.size(), 4u);
  // A lot covers 14 / 50 rad of the reference line, and a chord is 2 r sin(half angle). The front
  // lines run 7.5 m to either side of it, at radii 42.5 and 57.5, which gives about 11.86 m and
  // 16.05 m.
  const double half_angle = 7.0 / 50;
  EXPECT_NEAR(lots[0].width, 2 * 42.5 * std::sin(half_angle), 1e-6);
  EXPECT_NEAR(lots[2].width, 2 * 57.5 * std::sin(half_angle), 1e-6);
  EXPECT_EQ(lots[0].depth, 16);
}

TEST(Lots, AStationBeforeTheFirstSectionFormsNoLotAndLeavesItsNumberFree) {
  core::Map map = built({straight_town_road({0, 0, 0}, {100, 0, 0})});
  // Lot 0 runs from 17.5 to 31.5 and so starts where no section is in force yet; lot 1 starts at
  // 34.5.
  map.roads.get_mut(core::RoadId("road/main"))->sections.front().station = 30;
  const auto lots = lay_out_lots(map, LotAttributes{});
  EXPECT_EQ(numbers(lots, core::Side::Left), (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_EQ(numbers(lots, core::Side::Right), (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST(Lots, OuterEdgesFollowTheSectionInForceAndTheLaneOffset) {
  core::RoadSpec spec = straight_town_road({0, 0, 0}, {100, 0, 0});
  core::LaneSpec wide = core::fixtures::driving_lane(core::Direction::Backward);
  wide.width = core::WidthProfile::constant(3);
  // The second section copies the first and gains a 3 m Backward lane, which moves only the left
  // edge, from 3.5 to 6.5 m.
  core::SectionSpec second = spec.cross_sections.front();
  second.lanes.push_back(wide);
  second.station = 50;
  spec.cross_sections.push_back(second);
  core::Map map = built({spec});
  core::Road& road = *map.roads.get_mut(core::RoadId("road/main"));
  // The offset is 0.5 + 0.01 s: 0.6 at station 10, 1 at 50 and 1.1 at 60. It shifts both edges the
  // same way.
  road.lane_offset = core::Poly3Profile{{core::Poly3Piece{0, 0.5, 0.01, 0, 0}}};

  struct Case {
    double station;
    std::optional<RoadEdges> edges;
  };
  const Case cases[] = {
      {-1, std::nullopt},
      {10, RoadEdges{0.6 + 3.5, 0.6 - 3.5}},
      {50 - 1e-10, RoadEdges{1 + 6.5, 1 - 3.5}},  // a section starting a hair on is in force
      {60, RoadEdges{1.1 + 6.5, 1.1 - 3.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.station);
    const auto edges = road_edges_at(map, road, c.station);
    ASSERT_EQ(edges.has_value(), c.edges.has_value());
    if (!edges) continue;
    EXPECT_NEAR(edges->left, c.edges->left, 1e-9);
    EXPECT_NEAR(edges->right, c.edges->right, 1e-9);
  }
}

}  // namespace
}  // namespace korvane::buildings
