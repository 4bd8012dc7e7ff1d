// Lane lanelets: which lanes, their tags, their bounds and centre lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "lanelet2_export/l2_fixtures.hpp"
#include "lanelet2_export/lane_lanelets.hpp"
#include "lanelet2_export/points_and_boundaries.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;
using core::LaneType;
using core::RoadForm;
using core::RoadType;
using lanelet2::AttributeMap;


Lanelet2Builder built_lanelets(const core::Map& map) {
  Lanelet2Builder builder = new_builder(map);
  EXPECT_TRUE(build_section_boundaries(builder).ok());
  auto made = build_lane_lanelets(builder);
  EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().message());
  return builder;
}

TEST(Lanelet2Lanelets, KindAndSettingByLaneTypeRoadTypeAndForm) {
  struct Case {
    RoadType type;
    RoadForm form;
    LaneType lane;
    const char* subtype;  // null: no lanelet
    const char* location;
    const char* participant;
  };
  const Case cases[] = {
      {RoadType::Town, RoadForm::SlipRoad, LaneType::Driving, "highway", "nonurban", "vehicle"},
      {RoadType::Town, RoadForm::SlipRoad, LaneType::Sidewalk, "walkway", "nonurban", "pedestrian"},
      {RoadType::Town, RoadForm::Motorway, LaneType::Biking, "bicycle_lane", "nonurban", "bicycle"},
      {RoadType::Rural, RoadForm::Unspecified, LaneType::Driving, "road", "nonurban", "vehicle"},
      {RoadType::Motorway, RoadForm::Unspecified, LaneType::Driving, "road", "nonurban", "vehicle"},
      {RoadType::Town, RoadForm::Unspecified, LaneType::Driving, "road", "urban", "vehicle"},
      {RoadType::LowSpeed, RoadForm::ServiceRoad, LaneType::Sidewalk, "walkway", "urban",
       "pedestrian"},
      {RoadType::Town, RoadForm::Unspecified, LaneType::Shoulder, nullptr, nullptr, nullptr},
      {RoadType::Town, RoadForm::Unspecified, LaneType::Border, nullptr, nullptr, nullptr},
      {RoadType::Town, RoadForm::Unspecified, LaneType::Parking, nullptr, nullptr, nullptr},
      {RoadType::Town, RoadForm::Unspecified, LaneType::Restricted, nullptr, nullptr, nullptr},
      {RoadType::Town, RoadForm::Unspecified, LaneType::None, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    core::Road road;
    road.road_type = c.type;
    road.form = c.form;
    core::Lane lane;
    lane.lane_type = c.lane;
    const auto tags = lane_lanelet_attributes(lane, &road);
    if (c.subtype == nullptr) {
      EXPECT_FALSE(tags.has_value());
      continue;
    }
    ASSERT_TRUE(tags.has_value());
    EXPECT_EQ(*tags, (AttributeMap{{"type", "lanelet"},
                                   {"subtype", c.subtype},
                                   {"location", c.location},
                                   // Pedestrians walk a walkway both ways.
                                   {"one_way", c.lane == LaneType::Sidewalk ? "no" : "yes"},
                                   {std::string("participant:") + c.participant, "yes"}}))
        << c.subtype << " " << c.location;
  }
  core::Lane lane;
  EXPECT_EQ(lane_lanelet_attributes(lane, nullptr)->at("location"), "urban");
}

TEST(Lanelet2Lanelets, SpeedLimitsInWholeKilometresPerHourHalvesToEven) {
  EXPECT_EQ(speed_limit_text(13.89), "50");
  EXPECT_EQ(speed_limit_text(8.333), "30");
  EXPECT_EQ(speed_limit_text(13.8), "50");
  EXPECT_EQ(speed_limit_text(1.25), "4");  // 4.5 exactly
  core::Lane lane;
  EXPECT_FALSE(lane_lanelet_attributes(lane, nullptr)->contains("speed_limit"));
  lane.speed_limit = core::SpeedLimit{13.89};
  EXPECT_EQ(lane_lanelet_attributes(lane, nullptr)->at("speed_limit"), "50");
}

TEST(Lanelet2Lanelets, BackwardLanesTakeTheOtherBoundsTurnedRound) {
  core::Map map = coarse_map();
  add_road(map, "main");
  // Edge 1 is the forward lane's left boundary and the backward lane's right one.
  const core::LaneId back = add_lane(map, "main", {.left_edge = 2, .left_y = 7, .right_y = 3.5,
                                                   .direction = core::Direction::Backward});
  const core::LaneId fwd = add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0});
  const core::LaneId shoulder =
      add_lane(map, "main", {.left_edge = 0, .left_y = 0, .right_y = -1, .type = LaneType::Shoulder});
  Lanelet2Builder builder = built_lanelets(map);
  ASSERT_EQ(builder.lanelets_by_lane.size(), 2u);
  EXPECT_FALSE(builder.lanelets_by_lane.contains(shoulder));
  const Lanelet& f = builder.lanelets_by_lane.at(fwd);
  const Lanelet& b = builder.lanelets_by_lane.at(back);
  const LineString edge1 = builder.section_edges.at({core::RoadId::named("main"), 0, 1});
  const LineString edge2 = builder.section_edges.at({core::RoadId::named("main"), 0, 2});
  EXPECT_TRUE(f.left_bound().same_record(edge1));
  EXPECT_FALSE(f.left_bound().inverted());
  EXPECT_TRUE(b.left_bound().same_record(edge1));
  EXPECT_TRUE(b.left_bound().inverted());
  EXPECT_TRUE(b.right_bound().same_record(edge2));
  EXPECT_TRUE(b.right_bound().inverted());
  EXPECT_EQ(xs(builder, b.left_bound()), (std::vector<double>{100, 0}));
  // Edges 2 to -1 took 1001000 to 1001003; then lanelet and centre line, lane by lane.
  EXPECT_EQ(b.id(), 1001004);
  EXPECT_EQ(b.centerline().id(), 1001005);
  EXPECT_EQ(f.id(), 1001006);
  EXPECT_EQ(f.centerline().id(), 1001007);
  EXPECT_EQ(xs(builder, b.centerline()), (std::vector<double>{100, 0}));
  EXPECT_EQ(b.centerline().attributes(), (AttributeMap{{"type", "centerline"}}));
  EXPECT_EQ(made_ids(builder.lanelets),
            (std::vector<lanelet2::PrimitiveId>{1001004, 1001006}));
}

// Lane a from x 0 to `a_end`, lane m from `m_from` to `m_to`, lane b from `b_from` to 200, on roads
// of their own, joined a -> m -> b.
struct Chain {
  core::Map map = coarse_map();
  core::LaneId a, m, b;
  Chain(double a_end, double m_from, double m_to, double b_from) {
    for (const char* road : {"a", "m", "b"}) add_road(map, road);
    a = add_lane(map, "a", {.x1 = a_end});
    m = add_lane(map, "m", {.x0 = m_from, .x1 = m_to});
    b = add_lane(map, "b", {.x0 = b_from, .x1 = 200});
    join(map, a, m);
    join(map, m, b);
  }
};

bool near(const std::vector<double>& got, const std::vector<double>& want) {
  if (got.size() != want.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (!(std::fabs(got[i] - want[i]) < 1e-9)) return false;
  }
  return true;
}

TEST(Lanelet2Lanelets, ShortLanesThatWouldRunBackAreLeftOutAndMovedEndsCarryTheCentreLine) {
  struct Case {
    const char* name;
    Chain chain;
    // x of lane m's left bound, as written, and of its centre line; none: m is left out, and
    // a's bounds end where b's start, at x `meet`.
    std::vector<double> bound;
    std::vector<double> centre;
    double meet = 0;
  };
  const Case cases[] = {
      // Shorter than the joint tolerance, running 0.9 mm back: one point, halfway.
      {"sliver", Chain(100, 100, 99.9991, 99.9991), {}, {}, 99.99955},
      // 3 cm back against the lanes joined at both its ends: one point, halfway.
      {"running back", Chain(100, 100, 99.97, 99.97), {}, {}, 99.985},
      // 4 cm on, but its ends moved 4.5 cm each to meet a's and b's, 9 cm off: they would
      // come out in the wrong order, so one point in the middle of the four ends.
      {"turned", Chain(100.09, 100, 100.04, 99.95), {}, {}, 100.02},
      // Its start moved 3 cm to meet a's end halfway; its centre line starts there too.
      {"moved", Chain(100, 100.06, 110, 110), {100.03, 110}, {100.03, 110}},
      // Short, and running on: as it is.
      {"short", Chain(100, 100, 100.05, 100.05), {100, 100.05}, {100, 100.05}},
      // Shorter than the joint tolerance, running on, joined end to end: as it is (lanelet2
      // follows a through it).
      {"sliver running on", Chain(100, 100, 100.0002, 100.0002), {100, 100.0002},
       {100, 100.0002}},
      // Shorter than the joint tolerance, with a ending 0.7 mm past its start: the joined
      // point, where a's end puts it, would turn it round, so one point in the middle.
      {"sliver a join may turn", Chain(100.0007, 100, 100.0005, 100.0005), {}, {}, 100.00035},
      // Half a micrometre, its start and end one point already: no length to run on.
      {"sub-micrometre sliver", Chain(100, 100, 100.0000005, 100.0000005), {}, {},
       100.00000025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lanelet2Builder builder = built_lanelets(c.chain.map);
    const Lanelet& a = builder.lanelets_by_lane.at(c.chain.a);
    const Lanelet& b = builder.lanelets_by_lane.at(c.chain.b);
    std::vector<std::pair<Lanelet, Lanelet>> joins{{a, b}};
    if (c.bound.empty()) {
      EXPECT_FALSE(builder.lanelets_by_lane.contains(c.chain.m));
      EXPECT_EQ(builder.lanelets.size(), 2u);
      EXPECT_TRUE(near({xs(builder, a.left_bound()).back()}, {c.meet}))
          << xs(builder, a.left_bound()).back();
    } else {
      const Lanelet& m = builder.lanelets_by_lane.at(c.chain.m);
      EXPECT_TRUE(near(xs(builder, m.left_bound()), c.bound))
          << ::testing::PrintToString(xs(builder, m.left_bound()));
      EXPECT_TRUE(near(xs(builder, m.centerline()), c.centre))
          << ::testing::PrintToString(xs(builder, m.centerline()));
      joins = {{a, m}, {m, b}};
    }
    // Each join's ends are one point.
    for (const auto& [from, to] : joins) {
      EXPECT_EQ(point_ids(builder, from.left_bound()).back(),
                point_ids(builder, to.left_bound()).front());
      EXPECT_EQ(point_ids(builder, from.right_bound()).back(),
                point_ids(builder, to.right_bound()).front());
    }
  }
}

TEST(Lanelet2Lanelets, AnEndMovedOnOneSideMovesTheCentreLinesEndHalfAsFar) {
  // Road a's two lanes (y 0 to -3.5, -3.5 to -7) join road b's, whose common boundary lies
  // 2 cm further right: a's ends there move 1 cm to meet b's halfway, at y = -3.51, its
  // outer ends stay. Each lane's centre line ends halfway between its bounds as written.
  core::Map map = coarse_map();
  add_road(map, "a");
  add_road(map, "b");
  const core::LaneId a1 = add_lane(map, "a", {.left_edge = 0, .left_y = 0, .right_y = -3.5});
  const core::LaneId a2 = add_lane(map, "a", {.left_edge = -1, .left_y = -3.5, .right_y = -7});
  const core::LaneId b1 =
      add_lane(map, "b", {.left_edge = 0, .left_y = 0, .right_y = -3.52, .x0 = 100, .x1 = 200});
  const core::LaneId b2 =
      add_lane(map, "b", {.left_edge = -1, .left_y = -3.52, .right_y = -7, .x0 = 100, .x1 = 200});
  join(map, a1, b1);
  join(map, a2, b2);
  Lanelet2Builder builder = built_lanelets(map);
  const auto end_y = [&](const core::LaneId& lane) {
    const LineString centre = builder.lanelets_by_lane.at(lane).centerline();
    return made_point(builder, point_ids(builder, centre).back()).coordinates().y;
  };
  EXPECT_NEAR(end_y(a1), -1.755, 1e-9);
  EXPECT_NEAR(end_y(a2), -5.255, 1e-9);
}

TEST(Lanelet2Lanelets, AJoinThatWouldMakeAShortLaneOnePointIsLeftApart) {
  // a -> m -> b with m 5 cm long, and a -> c with c starting where m ends: a's end and c's
  // start made one point would make m's start and end one (lanelet2 would have it follow
  // itself and lose its length), so that join is left apart and m kept as it runs.
  Chain chain(100, 100, 100.05, 100.05);
  add_road(chain.map, "c");
  const core::LaneId c = add_lane(chain.map, "c", {.x0 = 100.05, .x1 = 150});
  const core::ConnectionId id("connection/a_c");
  chain.map.connections.insert(
      id, core::LaneConnection{id, {chain.a, core::End::End}, {c, core::End::Start}, std::nullopt});
  Lanelet2Builder builder = built_lanelets(chain.map);
  const auto ids = [&](const core::LaneId& lane) {
    return point_ids(builder, builder.lanelets_by_lane.at(lane).left_bound());
  };
  const std::vector<double> m_left = xs(builder, builder.lanelets_by_lane.at(chain.m).left_bound());
  ASSERT_EQ(m_left.size(), 2u);
  EXPECT_NEAR(m_left[0], 100, 1e-9);
  EXPECT_NEAR(m_left[1], 100.05, 1e-9);
  EXPECT_EQ(ids(chain.a).back(), ids(chain.m).front());
  EXPECT_EQ(ids(chain.m).back(), ids(chain.b).front());
  EXPECT_EQ(ids(chain.m).back(), ids(c).front());
  EXPECT_NE(ids(chain.a).back(), ids(c).front());
}

TEST(Lanelet2Lanelets, AShortLaneOneSideOfWhichHasNoLengthIsLeftOut) {
  // Lane 0 of a section a micrometre long, where the lane beside the road's centre line widens
  // by 0.2 m: its left side has no length, its right side runs 0.2 m sideways. Joined to
  // nothing, it is left out as it is; the lane of the next section keeps its lanelet.
  core::Map map = coarse_map();
  add_road(map, "main", 2);
  const core::LaneId sliver =
      add_lane(map, "main", {.left_edge = 0, .left_y = 0, .right_y = -3.5, .x0 = 50,
                             .x1 = 50.000001});
  lane_of(map, sliver).right_boundary = line({50, -3.5, 0}, {50.000001, -3.7, 0});
  lane_of(map, sliver).centerline = line({50, -1.75, 0}, {50.000001, -1.85, 0});
  const core::LaneId next = add_lane(
      map, "main", {.left_edge = 0, .left_y = 0, .right_y = -3.7, .section = 1, .x0 = 50.000001});
  Lanelet2Builder builder = built_lanelets(map);
  EXPECT_FALSE(builder.lanelets_by_lane.contains(sliver));
  EXPECT_TRUE(builder.left_out.contains(sliver));
  EXPECT_TRUE(builder.lanelets_by_lane.contains(next));
  EXPECT_EQ(builder.lanelets.size(), 1u);
}

TEST(Lanelet2Lanelets, ShouldersAndBordersAloneGiveNoLanelet) {
  core::Map map = coarse_map();
  add_road(map, "main");
  add_lane(map, "main", {.left_edge = 1, .type = LaneType::Shoulder});
  add_lane(map, "main", {.left_edge = 0, .left_y = 0, .right_y = -1, .type = LaneType::Border});
  Lanelet2Builder builder = built_lanelets(map);
  EXPECT_TRUE(builder.lanelets_by_lane.empty());
  EXPECT_EQ(builder.ways.size(), 3u);
}

}  // namespace
}  // namespace korvane::lanelet2_export
