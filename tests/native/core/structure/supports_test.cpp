#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/rings.hpp"
#include "core/structure/build_structure.hpp"
#include "core/structure/supports.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

struct Laid {
  std::vector<Point3> abutments;  // centres
  std::vector<Point3> piers;      // centres
  std::vector<double> abutment_lengths;
};

Point3 centre(const Support& s) {
  Point3 c;
  for (const Point3& p : s.footprint.ring) c = c + p;
  return c / static_cast<double>(s.footprint.ring.size());
}

Laid laid(const Map& map, const StructureId& id) {
  Laid out;
  for (const Support& s : std::get<Bridge>(map.structures.get(id)->kind).supports) {
    if (s.kind == SupportKind::Abutment) {
      out.abutments.push_back(centre(s));
      out.abutment_lengths.push_back(std::round(plan_distance(s.footprint.ring[0], s.footprint.ring[1]) * 1e6) / 1e6);
    } else {
      out.piers.push_back(centre(s));
    }
    EXPECT_EQ(s.base, std::nullopt);
  }
  return out;
}

StructureId bridge(Map& map, std::vector<RoadSpan> spans, BridgeSpec params = bridge_params()) {
  auto built = build_structure(map, bridge_over(std::move(spans), params), false);
  KORVANE_ASSERT(built.ok(), "test bridge built");
  return *built;
}

}  // namespace

TEST(BridgeSupports, PierCountFollowsTheSpacing) {
  struct Case {
    double from, to;
    std::vector<double> piers;
  };
  const Case cases[] = {{20, 80, {50}}, {20, 60, {}}, {0, 120, {40, 80}}, {10, 22, {}}};
  for (const Case& c : cases) {
    Map map;
    const RoadId main = add_main(map);
    const Laid got = laid(map, bridge(map, {{main, c.from, c.to}}));
    std::vector<double> xs;
    for (const Point3& p : got.piers) xs.push_back(std::round(p.x * 1e9) / 1e9);
    EXPECT_EQ(xs, c.piers) << c.from << "–" << c.to;
    ASSERT_EQ(got.abutments.size(), 2u);
  }
}

TEST(BridgeSupports, AbutmentsReachIntoTheSpan) {
  struct Case {
    double length, abutment;
  };
  for (const Case c : {Case{12, 4}, Case{18, 6}, Case{50, 6}}) {
    Map map;
    const RoadId main = add_main(map);
    const Laid got = laid(map, bridge(map, {{main, 10, 10 + c.length}}, bridge_params(1, 400, 0.5)));
    EXPECT_EQ(got.abutment_lengths, (std::vector<double>{c.abutment, c.abutment}));
    EXPECT_NEAR(got.abutments[0].x, 10 + c.abutment / 2, 1e-9);
    EXPECT_NEAR(got.abutments[1].x, 10 + c.length - c.abutment / 2, 1e-9);
    EXPECT_NEAR(got.abutments[0].y, 0, 1e-9);
    EXPECT_NEAR(got.abutments[0].z, 9, 1e-9);  // road at 10, deck 1 m deep
  }
}

TEST(BridgeSupports, ColumnsAcrossTheDeck) {
  {
    // 7 m of lanes and a 0.6 m curb: 8.2 m of deck, one column in the middle.
    Map map;
    const RoadId main = add_main(map);
    const Laid got = laid(map, bridge(map, {{main, 20, 80}}, bridge_params(1, 40, 0.6)));
    ASSERT_EQ(got.piers.size(), 1u);
    EXPECT_NEAR(got.piers[0].y, 0, 1e-9);
  }
  {
    // A deck wider than 15 m stands on two columns 3 m inside its edges.
    Map map;
    const RoadId wide = add_road(map, "wide", {0, 0, 10}, {120, 0, 10},
                                 {{Side::Left, 4}, {Side::Left, 4}, {Side::Right, 4}, {Side::Right, 4}});
    const Laid got = laid(map, bridge(map, {{wide, 20, 80}}, bridge_params(1, 40, 0.5)));
    ASSERT_EQ(got.piers.size(), 2u);
    EXPECT_NEAR(got.piers[0].y, -5.5, 1e-9);
    EXPECT_NEAR(got.piers[1].y, 5.5, 1e-9);
  }
  {
    // Two carriageways 4 m apart: one column in the middle of the gap; touching ones: the
    // middle of the deck.
    for (const double gap : {4.0, 0.0}) {
      Map map;
      const RoadId north = add_road(map, "north", {0, 0, 10}, {120, 0, 10});
      const RoadId south = add_road(map, "south", {0, -7 - gap, 10}, {120, -7 - gap, 10});
      const Laid got = laid(map, bridge(map, {{north, 20, 80}, {south, 20, 80}}));
      ASSERT_EQ(got.piers.size(), 1u) << gap;
      EXPECT_NEAR(got.piers[0].y, -3.5 - gap / 2, 1e-9) << gap;
    }
  }
}

TEST(BridgeSupports, PiersStepOffRoadsBelow) {
  struct Case {
    double under_z, pier_x;
  };
  // The road below runs across x = 50 with 3.5 m lanes: its carriageway spans x 46.5–53.5.
  for (const Case c : {Case{0, 55}, Case{9, 50}, Case{12, 50}}) {
    Map map;
    const RoadId main = add_main(map);
    add_road(map, "under", {50, -30, c.under_z}, {50, 30, c.under_z});
    const Laid got = laid(map, bridge(map, {{main, 20, 80}}));
    ASSERT_EQ(got.piers.size(), 1u) << c.under_z;
    EXPECT_NEAR(got.piers[0].x, c.pier_x, 1e-9) << c.under_z;
  }
  {
    // Nowhere clear within half an interval: no pier.
    Map map;
    const RoadId main = add_main(map);
    add_road(map, "under", {50, -30, 0}, {50, 30, 0}, {{Side::Left, 20}, {Side::Right, 20}});
    EXPECT_TRUE(laid(map, bridge(map, {{main, 20, 80}})).piers.empty());
  }
}

TEST(BridgeSupports, TinyPierSpacingIsLaidOutAsTwoMetres) {
  Map map;
  const RoadId main = add_main(map);
  const Laid got = laid(map, bridge(map, {{main, 0, 120}}, bridge_params(1, 1e-300)));
  // 60 intervals of 2 m; piers only more than 6 m from either end, those at 6 and 114 moved
  // a metre inwards.
  ASSERT_EQ(got.piers.size(), 55u);
  EXPECT_NEAR(got.piers.front().x, 7, 1e-9);
  EXPECT_NEAR(got.piers[1].x, 8, 1e-9);
  EXPECT_NEAR(got.piers.back().x, 113, 1e-9);
}

TEST(PierObstacles, CarriagewaysAndTheNearScreen) {
  Map map;
  const RoadId main = add_main(map);
  add_road(map, "under", {50, -30, 2}, {50, 30, 0},
           {{Side::Left, 3}, {Side::Left, 2, LaneType::Sidewalk}, {Side::Right, 3}});
  add_road(map, "far", {5000, 0, 0}, {5100, 0, 0});
  const std::vector<RoadSpan> carried{{main, 20, 80}};
  const auto all = pier_obstacles(map, carried);
  ASSERT_EQ(all.size(), 2u);
  // The sidewalk is no carriageway: the left edge stops at the driving lane, 3 m out.
  EXPECT_NEAR(all[0].ring.front().x, 47, 1e-9);
  EXPECT_NEAR(all[0].ring.back().x, 53, 1e-9);
  EXPECT_EQ(all[0].height, 0.0);
  const PlanBox near{0, -30, 120, 30};
  const auto screened = pier_obstacles(map, carried, &near);
  ASSERT_EQ(screened.size(), 1u);
  EXPECT_EQ(screened[0].ring, all[0].ring);
}
