// Lanelet2 points, their sharing, boundary line strings and the section-boundaries stage.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lanelet2_export/l2_fixtures.hpp"
#include "lanelet2_export/points_and_boundaries.hpp"
#include "lanelet2_export/unfollowed_movements.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;
using core::BoundaryMarking;
using core::LineColor;
using core::LineStyle;
using lanelet2::AttributeMap;
using lanelet2::PrimitiveId;


TEST(Lanelet2Boundaries, MarkingTable) {
  struct Case {
    BoundaryMarking marking;
    AttributeMap tags;
  };
  const Case cases[] = {
      {{LineStyle::None, LineColor::Yellow}, {{"type", "virtual"}}},
      {{LineStyle::Solid, LineColor::White},
       {{"type", "line_thin"}, {"subtype", "solid"}, {"color", "white"}}},
      {{LineStyle::Broken, LineColor::Yellow},
       {{"type", "line_thin"}, {"subtype", "dashed"}, {"color", "yellow"}}},
      {{LineStyle::SolidSolid, LineColor::Yellow},
       {{"type", "line_thick"}, {"subtype", "solid_solid"}, {"color", "yellow"}}},
      {{LineStyle::BrokenSolid, LineColor::White},
       {{"type", "line_thin"}, {"subtype", "dashed_solid"}, {"color", "white"}}},
      {{LineStyle::SolidBroken, LineColor::White},
       {{"type", "line_thin"}, {"subtype", "solid_dashed"}, {"color", "white"}}},
      {{LineStyle::Curbstone, LineColor::Yellow}, {{"type", "curbstone"}, {"subtype", "high"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(boundary_attributes(c.marking), c.tags) << static_cast<int>(c.marking.marking);
  }
}

TEST(Lanelet2Boundaries, PointsAreSharedToTheMicrometre) {
  const core::Map map = coarse_map();
  Lanelet2Builder builder = new_builder(map);
  const auto point = [&](double x, double y, double z) {
    return shared_point(builder, {x, y, z}).value();
  };
  const PrimitiveId a = point(1.0000004, 2, 3);
  EXPECT_EQ(point(0.9999996, 2, 3), a);                         // both round to 1000000
  EXPECT_EQ(made_point(builder, a).coordinates().x, 1.0000004);  // the first keeps its place
  EXPECT_NE(point(1.0000006, 2, 3), a);  // 0.2 um away, another micrometre
  EXPECT_NE(point(1, 2.0000006, 3), a);
  EXPECT_NE(point(1, 2, 3.0000006), a);
  EXPECT_EQ(builder.next_point_id, 1004);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(position_key({1e300, -1e300, nan}), (PositionKey{kMax, kMin, 0}));
  EXPECT_EQ(position_key({-2.0000004, 0.0000016, 0}), (PositionKey{-2000000, 2, 0}));
}

TEST(Lanelet2Boundaries, PointIdsAndLocalCoordinates) {
  core::Map map = coarse_map();
  {
    Lanelet2Builder builder = new_builder(map);
    const LaneletPoint p = make_lanelet2_point(builder, {-3, 12.5, 7}, {{"color", "red"}}).value();
    EXPECT_EQ(p.id(), 1000);
    EXPECT_EQ(p.attributes(),
              (AttributeMap{{"color", "red"}, {"local_x", "-3.000000"}, {"local_y", "12.500000"}}));
    EXPECT_EQ(p.coordinates().z, 7);
    const LineString made =
        make_line_string(builder, line({0, 0, 0}, {10, 0, 0}), {{"type", "virtual"}}).value();
    EXPECT_EQ(made.id(), 1001000);
    EXPECT_EQ(point_ids(builder, made), (std::vector<lanelet2::PrimitiveId>{1001, 1002}));
  }
  {
    // On the MGRS projection a point 1000 km away fails, and its id is used up all the same.
    map.metadata.projection = core::Projection::Mgrs;
    map.metadata.origin = {48.137, 11.575, 0};
    Lanelet2Builder builder(lanelet2_frame(map.metadata).value(), map);
    auto far = make_lanelet2_point(builder, {1e6, 0, 0}, {});
    ASSERT_FALSE(far.ok());
    EXPECT_EQ(far.error().kind, Lanelet2Error::Kind::OutsideMgrsSquare);
    EXPECT_EQ(make_lanelet2_point(builder, {0, 0, 0}, {}).value().id(), 1001);
  }
}

TEST(Lanelet2Boundaries, OneLaneGivesItsTwoSectionBoundaries) {
  core::Map map = coarse_map();
  add_road(map, "main");
  const core::LaneId lane = add_lane(
      map, "main",
      {.left_edge = 1, .left_y = 3.5, .right_y = 0, .left_marking = {LineStyle::Curbstone}});
  Lanelet2Builder builder = new_builder(map);
  ASSERT_TRUE(build_section_boundaries(builder).ok());
  EXPECT_TRUE(builder.lane_edges.empty());
  ASSERT_EQ(builder.section_edges.size(), 2u);
  const LineString left = lane_bound(builder, *map.lanes.get(lane), 1).value();
  const LineString right = lane_bound(builder, *map.lanes.get(lane), 0).value();
  // The highest edge first.
  EXPECT_EQ(left.id(), 1001000);
  EXPECT_EQ(right.id(), 1001001);
  EXPECT_EQ(point_ids(builder, left), (std::vector<lanelet2::PrimitiveId>{1000, 1001}));
  EXPECT_EQ(left.attributes(), (AttributeMap{{"subtype", "high"}, {"type", "curbstone"}}));
  EXPECT_EQ(right.attributes(), (AttributeMap{{"type", "virtual"}}));
  EXPECT_FALSE(left.inverted());
}

// Lane 0 on the left (edges 2, 1), lane 1 on the right (edges 1, 0); lane 1's left boundary
// is `shared` instead of lane 0's right one.
struct TwoLanes {
  core::Map map = coarse_map();
  core::LaneId upper, lower;
  explicit TwoLanes(const core::Curve& shared) {
    add_road(map, "main");
    upper = add_lane(map, "main", {.left_edge = 2, .left_y = 7, .right_y = 3.5,
                                   .right_marking = {LineStyle::Solid, LineColor::White}});
    lower = add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0,
                                   .left_marking = {LineStyle::Broken, LineColor::Yellow}});
    lane_of(map, lower).left_boundary = shared;
  }
};

TEST(Lanelet2Boundaries, CoincidingBoundariesAreOneLineStringTaggedByTheFirstLane) {
  // 0.9 um apart at one end: still the same boundary.
  TwoLanes two(core::Curve{core::Polyline3{{{0, 3.5, 0}, {100, 3.5000009, 0}}}});
  Lanelet2Builder builder = new_builder(two.map);
  ASSERT_TRUE(build_section_boundaries(builder).ok());
  EXPECT_TRUE(builder.lane_edges.empty());
  const LineString a = lane_bound(builder, *two.map.lanes.get(two.upper), 1).value();
  const LineString b = lane_bound(builder, *two.map.lanes.get(two.lower), 1).value();
  EXPECT_TRUE(a.same_record(b));
  EXPECT_EQ(a.attributes().at("subtype"), "solid");
  EXPECT_EQ(a.attributes().at("color"), "white");
  EXPECT_EQ(builder.section_edges.size(), 3u);
}

TEST(Lanelet2Boundaries, DifferingBoundariesGiveTheLaneItsOwn) {
  const core::Curve apart{core::Polyline3{{{0, 3.5, 0}, {100, 3.5000011, 0}}}};
  const core::Curve more_points{core::Polyline3{{{0, 3.5, 0}, {50, 3.5, 0}, {100, 3.5, 0}}}};
  for (const core::Curve& shared : {apart, more_points}) {
    TwoLanes two(shared);
    Lanelet2Builder builder = new_builder(two.map);
    ASSERT_TRUE(build_section_boundaries(builder).ok());
    ASSERT_EQ(builder.lane_edges.size(), 1u);
    const LineString own = lane_bound(builder, *two.map.lanes.get(two.lower), 1).value();
    const LineString section = lane_bound(builder, *two.map.lanes.get(two.upper), 1).value();
    EXPECT_FALSE(own.same_record(section));
    // Own boundaries are numbered first, then the section's from the highest edge down.
    EXPECT_EQ(own.id(), 1001000);
    EXPECT_EQ(own.attributes().at("color"), "yellow");
    EXPECT_EQ(lane_bound(builder, *two.map.lanes.get(two.upper), 2).value().id(), 1001001);
    EXPECT_EQ(section.id(), 1001002);
    EXPECT_EQ(lane_bound(builder, *two.map.lanes.get(two.lower), 0).value().id(), 1001003);
  }
}

TEST(Lanelet2Boundaries, SectionsMeetInAPointOnlyWhenTheirEndsRoundAlike) {
  for (const double gap : {0.0, 1.2e-6}) {
    core::Map map = coarse_map();
    add_road(map, "main", 2);
    add_lane(map, "main", {.left_edge = 1, .x1 = 50});
    add_lane(map, "main", {.left_edge = 1, .section = 1, .x0 = 50 + gap});
    Lanelet2Builder builder = new_builder(map);
    ASSERT_TRUE(build_section_boundaries(builder).ok());
    const LineString first = builder.section_edges.at({core::RoadId::named("main"), 0, 1});
    const LineString second = builder.section_edges.at({core::RoadId::named("main"), 1, 1});
    EXPECT_EQ(point_ids(builder, first).back() == point_ids(builder, second).front(), gap == 0)
        << gap;
    EXPECT_EQ(builder.next_point_id, gap == 0 ? 1006 : 1008);
  }
}

// Road a's lane from x 0 to 100 and road b's from 100 + gap on, joined by a connection from a's
// end into b's start; or, `reversed`, b drawn from x 200 back to 100 + gap with its lane running
// backward, the connection into b's end, where its boundaries meet a's the other way round.
struct Joined {
  core::Map map = coarse_map();
  core::LaneId a, b;
  Joined(double gap, bool reversed, bool connected = true) {
    add_road(map, "a");
    add_road(map, "b");
    a = add_lane(map, "a", {});
    b = reversed ? add_lane(map, "b", {.left_y = 0, .right_y = 3.5, .x0 = 200, .x1 = 100 + gap,
                                       .direction = core::Direction::Backward})
                 : add_lane(map, "b", {.x0 = 100 + gap, .x1 = 200});
    const core::ConnectionId id("connection/a_b");
    if (connected) {
      map.connections.insert(id, core::LaneConnection{id, {a, core::End::End},
                                                      {b, reversed ? core::End::End : core::End::Start},
                                                      std::nullopt});
    }
  }
};

TEST(Lanelet2Boundaries, JoinedLanesShareTheirEndsWithinReach) {
  struct Case {
    double gap;
    bool reversed;
    bool connected;
    bool shared;
    double x;  // where the shared points lie
  };
  const Case cases[] = {
      // Within the joint tolerance, where the first boundary to reach them puts them: road a's.
      {0.7e-6, false, true, true, 100},  // rounds to another micrometre, joined all the same
      {0.4e-3, false, true, true, 100},
      {0.9e-3, true, true, true, 100},  // a's left end meets b's right end
      // Further apart, halfway between.
      {1.1e-3, false, true, true, 100.00055},
      {0.05, true, true, true, 100.025},
      {0.1, false, true, true, 100.05},
      {0.1001, false, true, false, 0},  // beyond reach
      {0.7e-6, false, false, false, 0},  // close, but the map does not join them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.gap << (c.reversed ? " reversed" : "")
                                    << (c.connected ? "" : " not connected"));
    const Joined joined(c.gap, c.reversed, c.connected);
    Lanelet2Builder builder = new_builder(joined.map);
    ASSERT_TRUE(build_section_boundaries(builder).ok());
    const core::Lane& a = *joined.map.lanes.get(joined.a);
    const core::Lane& b = *joined.map.lanes.get(joined.b);
    const auto end = [&](const core::Lane& lane, std::int32_t edge, bool last) {
      const std::vector<PrimitiveId> ids = point_ids(builder, lane_bound(builder, lane, edge).value());
      return last ? ids.back() : ids.front();
    };
    // a's left edge is 1, its right 0; b's as drawn, its edges met the other way when reversed.
    const bool b_end = c.reversed;
    EXPECT_EQ(end(a, 1, true) == end(b, c.reversed ? 0 : 1, b_end), c.shared);
    EXPECT_EQ(end(a, 0, true) == end(b, c.reversed ? 1 : 0, b_end), c.shared);
    if (c.shared) {
      for (const std::int32_t edge : {0, 1}) {
        EXPECT_NEAR(made_point(builder, end(a, edge, true)).coordinates().x, c.x, 1e-12);
      }
    }
    EXPECT_EQ(builder.next_point_id, c.shared ? 1006 : 1008);
  }
}

// Lane a's left boundary ends at `joined`, where lane b's starts and a connection joins them
// (their right boundaries meet at (50, 0, 0)).
core::Map joined_at(const core::Point3& joined) {
  core::Map map = coarse_map();
  add_road(map, "a");
  add_road(map, "b");
  const core::LaneId a = add_lane(map, "a", {});
  const core::LaneId b = add_lane(map, "b", {});
  lane_of(map, a).left_boundary = line({0, 3.5, 0}, joined);
  lane_of(map, a).right_boundary = line({0, 0, 0}, {50, 0, 0});
  lane_of(map, b).left_boundary = line(joined, {200, 3.5, 0});
  lane_of(map, b).right_boundary = line({50, 0, 0}, {200, 0, 0});
  const core::ConnectionId id("connection/a_b");
  map.connections.insert(
      id, core::LaneConnection{id, {a, core::End::End}, {b, core::End::Start}, std::nullopt});
  return map;
}

TEST(Lanelet2Boundaries, AJoinedEndIsFoundAcrossTheEdgeOfItsCell) {
  // The joined ends are filed in cells of a millimetre centred on whole millimetres: one lying
  // 2 to 9 um from a joined end, on the other side of a cell's edge, on the other side of a
  // whole millimetre, at positive and negative coordinates, is that end all the same.
  struct Case {
    double joined;
    double near;
  };
  const Case cases[] = {
      {100.000497, 100.000503}, {100.000503, 100.000497}, {100.000998, 100.001002},
      {100.001002, 100.000998}, {-3.000497, -3.000504},   {-3.000504, -3.000497},
      {-3.000997, -3.001005},   {-3.001005, -3.000997},
  };
  for (std::size_t axis = 0; axis < 3; ++axis) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "axis " << axis << ": " << c.joined << " from "
                                      << c.near);
      const auto at = [&](double v) {
        core::Point3 p{50, 3.5, 0};
        (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v;
        return p;
      };
      const core::Map map = joined_at(at(c.joined));
      Lanelet2Builder builder = new_builder(map);
      builder.joints = JointPoints::of(map);
      const PrimitiveId joined = end_point(builder, at(c.joined)).value();
      EXPECT_EQ(end_point(builder, at(c.near)).value(), joined);
    }
  }
}

TEST(Lanelet2Boundaries, ABoundaryHoldsNoTwoPointsNearerThanAMillimetre) {
  // The left boundary's samples: a point held twice (two samples 0.4 um apart, one key) where
  // its place nearest the right boundary's middle point (50, 0) is and elsewhere, a step of
  // 10 um across the lane (a width record starting a little off where the one before ends), as
  // written to the micrometre pointing anywhere, and a sample half a millimetre before the end:
  // each is written once, so that lanelet2's reader never judges a side on such a step. A
  // step of 2 mm is kept.
  struct Case {
    std::vector<core::Point3> samples;
    std::vector<double> written;
  };
  const Case cases[] = {
      {{{0, 3.5, 0}, {50, 3.5, 0}, {50 + 4e-7, 3.5, 0}, {100, 3.5, 0}}, {0, 50, 100}},
      {{{0, 3.5, 0}, {10, 3.5, 0}, {10 + 4e-7, 3.5, 0}, {100, 3.5, 0}}, {0, 10, 100}},
      {{{0, 3.5, 0}, {50, 3.5, 0}, {50 - 3e-6, 3.5 + 1e-5, 0}, {100, 3.5 + 1e-5, 0}},
       {0, 50, 100}},
      {{{0, 3.5, 0}, {50, 3.5, 0}, {50.002, 3.5, 0}, {100, 3.5, 0}}, {0, 50, 50.002, 100}},
      {{{0, 3.5, 0}, {50, 3.5, 0}, {99.9995, 3.5, 0}, {100, 3.5, 0}}, {0, 50, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.written));
    core::Map map = coarse_map();
    add_road(map, "main");
    const core::LaneId lane = add_lane(map, "main", {});
    lane_of(map, lane).left_boundary = core::Curve{core::Polyline3{c.samples}};
    Lanelet2Builder builder = new_builder(map);
    ASSERT_TRUE(build_section_boundaries(builder).ok());
    const LineString left = lane_bound(builder, *map.lanes.get(lane), 1).value();
    std::vector<double> written;
    for (const double x : xs(builder, left)) written.push_back(std::round(x * 1e3) / 1e3);
    EXPECT_EQ(written, c.written);
  }
}

TEST(Lanelet2Boundaries, ABoundKeepsItsEndsWhereItsSamplesStepBehindThem) {
  // Lane a's boundaries (x 0 to 100) sampled as a banking step read a micrometre early leaves
  // them: a sample 1.2 mm past their end, or 2 mm behind their start; lane b on from x 100,
  // joined a -> b. The bounds still start and end where the lane does, so a's end is b's start
  // and lanelet2's reader takes both lanelets the way they run: it follows a into b.
  struct Case {
    const char* name;
    std::vector<double> x;        // a's boundary samples
    std::vector<double> written;  // a's left bound as written
  };
  const Case cases[] = {
      {"a point past the end", {0, 50, 99.9, 100.0012, 100}, {0, 50, 99.9, 100}},
      {"a point behind the start", {0, -0.002, 0.05, 50, 100}, {0, 0.05, 50, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map = coarse_map();
    add_road(map, "a");
    add_road(map, "b");
    const core::LaneId a = add_lane(map, "a", {});
    const core::LaneId b = add_lane(map, "b", {.x0 = 100, .x1 = 200});
    core::Lane& lane = lane_of(map, a);
    std::vector<core::Point3> left;
    std::vector<core::Point3> right;
    std::vector<core::Point3> centre;
    for (const double x : c.x) {
      left.push_back({x, 3.5, 0});
      right.push_back({x, 0, 0});
      centre.push_back({x, 1.75, 0});
    }
    lane.left_boundary = core::Curve{core::Polyline3{left}};
    lane.right_boundary = core::Curve{core::Polyline3{right}};
    lane.centerline = core::Curve{core::Polyline3{centre}};
    join(map, a, b);
    Lanelet2Builder builder = new_builder(map);
    ASSERT_TRUE(build_section_boundaries(builder).ok());
    const LineString a_left = lane_bound(builder, *map.lanes.get(a), 1).value();
    const LineString b_left = lane_bound(builder, *map.lanes.get(b), 1).value();
    std::vector<double> written;
    for (const double x : xs(builder, a_left)) written.push_back(std::round(x * 1e4) / 1e4);
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(point_ids(builder, a_left).back(), point_ids(builder, b_left).front());
    EXPECT_TRUE(unfollowed_movements(map).empty());
  }
}

TEST(Lanelet2Boundaries, ABoundaryNobodyBuiltIsMissing) {
  core::Map map = coarse_map();
  add_road(map, "main");
  const core::LaneId lane = add_lane(map, "main", {.left_edge = 3});
  Lanelet2Builder builder = new_builder(map);
  auto bound = lane_bound(builder, *map.lanes.get(lane), 2);
  ASSERT_FALSE(bound.ok());
  EXPECT_EQ(bound.error().message(),
            "no Lanelet2 primitive was built for boundary of road/main section 0 at edge 2");
}

TEST(Lanelet2Boundaries, AnUnsampledCurveEndsTheStage) {
  core::Map map = coarse_map();
  add_road(map, "main");
  const core::LaneId lane = add_lane(map, "main", {});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  lane_of(map, lane).right_boundary = line({0, nan, 0}, {100, 0, 0});
  Lanelet2Builder builder = new_builder(map);
  auto built = build_section_boundaries(builder);
  ASSERT_FALSE(built.ok());
  EXPECT_EQ(exports::ExportError(built.error()).kind, exports::ExportError::Kind::Geometry);
}

}  // namespace
}  // namespace korvane::lanelet2_export
