/*
 * Checks how the lanes listed for a road are placed beside its reference line: the side each one
 * falls on, its number and edges there, and the boundary curves that follow from widths, heights,
 * lane offset and superelevation. Some tests run the whole build and read the map; others call
 * split_lanes_by_side, section_edge_offset, build_road or insert_road directly. Those that call
 * build_road first need a builder with the road's frames, and find the section layouts it leaves
 * in that builder. The roads run straight along x, so a point's y is its offset from the reference
 * line, positive to the left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/builds.hpp"
#include "core/builder/layout/road_layout.hpp"
#include "core/builder/section_layout.hpp"

namespace korvane::core {
namespace {

using namespace fixtures;

TEST(SplitLanesBySide, UnstatedSideFollowsDirectionAndTrafficSide) {
  struct Case {
    Direction right_hand_direction;  // forward under right-hand traffic
    Direction lane;
    Side expected;
  };
  // The function is not told the handedness, only which direction belongs on the right. A lane in
  // that direction goes right and one in the other direction goes left.
  for (const Case& c : {Case{Direction::Forward, Direction::Forward, Side::Right},
                        Case{Direction::Forward, Direction::Backward, Side::Left},
                        Case{Direction::Backward, Direction::Forward, Side::Left},
                        Case{Direction::Backward, Direction::Backward, Side::Right}}) {
    const std::vector<LaneSpec> lanes{lane(c.lane)};
    const SectionLayout layout =
        split_lanes_by_side(lanes, Poly3Profile::zero(), c.right_hand_direction, 0, 10);
    ASSERT_EQ(layout.order.size(), 1u);
    // The slot's number counts within its own side, so a lone lane has 0 on either side.
    EXPECT_EQ(layout.order[0], (SideSlot{c.expected, 0}));
  }
}

TEST(SplitLanesBySide, LeftHandTrafficMapPutsUnsidedForwardLaneLeft) {
  MapMetadata metadata;
  metadata.handedness = Handedness::LeftHand;
  MapDescription description = new_map_description(metadata);
  const RoadId id = add_road(description, straight_road({lane(Direction::Forward)}, "r"));
  const Map map = build_ok(description);
  const Lane& lane = *map.lanes.get(map.roads.get(id)->lanes[0]);
  EXPECT_EQ(lane.side, Side::Left);
  // Edge 0 is the reference line and positive edges lie to its left, so the first lane on the left
  // runs from edge 1 to edge 0.
  EXPECT_EQ(lane.left_edge, 1);
}

TEST(LaneLayout, MixedSidesGetOrdinalsEdgesAndIndicesInListOrder) {
  // Section 1 lists [right A, left B, right C] after two lanes in section 0.
  MapDescription description = new_map_description(MapMetadata{});
  SectionSpec second{{lane(Direction::Forward, Side::Right, 3.0),
                      lane(Direction::Backward, Side::Left, 3.25),
                      lane(Direction::Forward, Side::Right, 2.5)},
                     50};
  const RoadId id = add_road(description, sectioned_road({{two_way(), 0}, second}, "r"));
  const Map map = build_ok(description);
  const Road& road = *map.roads.get(id);
  ASSERT_EQ(road.sections.size(), 2u);
  ASSERT_EQ(road.sections[1].lanes.size(), 3u);
  EXPECT_EQ(road.sections[1].station, 50);

  struct Expected {
    std::uint64_t index;
    Side side;
    std::uint64_t ordinal;
    std::int32_t left_edge, right_edge;
    double left_offset, right_offset;
  };
  // Ordinals count outwards from 1 on each side separately, while indices follow the list and
  // continue after section 0's lanes 0 and 1. C is the second lane on the right, so it lies
  // between edges -1 and -2, from -3.0 to -3.0 - 2.5 = -5.5. B does not shift it, being on the
  // other side.
  const Expected expected[] = {{2, Side::Right, 1, 0, -1, 0, -3.0},
                               {3, Side::Left, 1, 1, 0, 3.25, 0},
                               {4, Side::Right, 2, -1, -2, -3.0, -5.5}};
  for (std::size_t i = 0; i < 3; ++i) {
    const Lane& lane = *map.lanes.get(road.sections[1].lanes[i]);
    const Expected& e = expected[i];
    EXPECT_EQ(lane.index, e.index);
    EXPECT_EQ(lane.id, lane_id(id, e.index));
    EXPECT_EQ(lane.side, e.side);
    EXPECT_EQ(lane.ordinal, e.ordinal);
    EXPECT_EQ(lane.left_edge, e.left_edge);
    EXPECT_EQ(lane.right_edge, e.right_edge);
    EXPECT_DOUBLE_EQ(lane.left_offset, e.left_offset);
    EXPECT_DOUBLE_EQ(lane.right_offset, e.right_offset);
    EXPECT_EQ(lane.section, 1u);
    // A section reaches to the start of the next one, and the last section to the end of the road,
    // here 100.
    EXPECT_EQ(lane.station_range, std::make_pair(50.0, 100.0));
  }
  // A sample at the boundary between sections belongs to both.
  const Lane& before = *map.lanes.get(road.sections[0].lanes[0]);
  const Lane& after = *map.lanes.get(road.sections[1].lanes[0]);
  // The left boundaries are compared because both lie on the reference line; the right ones
  // differ, as the lanes are 3.5 and 3.0 wide. The equality is exact, so both sections need a
  // sample at station 50 itself.
  EXPECT_EQ(points_of(before.left_boundary).back(), points_of(after.left_boundary).front());
  EXPECT_DOUBLE_EQ(points_of(before.left_boundary).back().x, 50);
}

TEST(LaneLayout, OuterHeightRaisesOnlyTheOuterBoundary) {
  MapDescription description = new_map_description(MapMetadata{});
  LaneSpec kerbed = lane(Direction::Backward, Side::Left);
  // Inner height 0, outer height 0.15. On a left lane the outer boundary is the left one, and the
  // centreline lies halfway between the two, at 0.15 / 2 = 0.075.
  kerbed.height = *LaneHeight::constant(0, 0.15);
  const RoadId id =
      add_road(description, straight_road({lane(Direction::Forward, Side::Right), kerbed}, "r"));
  const Map map = build_ok(description);
  const Lane& lane = *map.lanes.get(map.roads.get(id)->lanes[1]);
  for (const Point3& p : points_of(lane.left_boundary)) {
    EXPECT_DOUBLE_EQ(p.y, 3.5);
    EXPECT_DOUBLE_EQ(p.z, 0.15);
  }
  for (const Point3& p : points_of(lane.right_boundary)) EXPECT_EQ(p.z, 0);
  for (const Point3& p : points_of(lane.centerline)) {
    EXPECT_DOUBLE_EQ(p.y, 1.75);
    EXPECT_DOUBLE_EQ(p.z, 0.075);
  }
  // The neighbouring right lane is untouched.
  const Lane& right = *map.lanes.get(map.roads.get(id)->lanes[0]);
  for (const Point3& p : points_of(right.left_boundary)) EXPECT_EQ(p.z, 0);
}

TEST(LaneLayout, SuperelevationRollsTheBoundariesAboutTheReferenceLine) {
  const double angle = 0.05;
  MapDescription description = new_map_description(MapMetadata{});
  RoadSpec road = straight_road(two_way(), "r");
  // One piece from station 0 with a constant term only, so the whole road is rolled by the same
  // angle. An edge at offset t moves to y = t cos(angle), z = t sin(angle): the left edge at 3.5
  // rises by about 0.175 and the right edge at -3.5 sinks by as much.
  road.superelevation = {Poly3Piece{0, angle, 0, 0, 0}};
  const RoadId id = add_road(description, road);
  const Map map = build_ok(description);
  const Lane& left = *map.lanes.get(map.roads.get(id)->lanes[1]);
  const Lane& right = *map.lanes.get(map.roads.get(id)->lanes[0]);
  for (const Point3& p : points_of(left.left_boundary)) {
    EXPECT_NEAR(p.y, 3.5 * std::cos(angle), 1e-12);
    EXPECT_NEAR(p.z, 3.5 * std::sin(angle), 1e-12);
  }
  for (const Point3& p : points_of(right.right_boundary)) {
    EXPECT_NEAR(p.z, -3.5 * std::sin(angle), 1e-12);
  }
  EXPECT_EQ(map.roads.get(id)->superelevation, Poly3Profile::constant(angle));
}

TEST(SectionEdgeOffset, CountsOnlyTheLanesPresentOnTheEdgesSide) {
  SectionLayout layout;
  layout.lane_offset = Poly3Profile::constant(0.5);
  layout.left_widths = {WidthProfile::constant(3.0), WidthProfile::constant(2.0)};
  layout.right_widths = {WidthProfile::constant(3.5)};
  struct Case {
    std::int32_t k;
    double expected;
  };
  // An edge is the lane offset plus the widths of the lanes between it and the reference line, or
  // minus them on the right: edge 2 is 0.5 + 3.0 + 2.0 = 5.5 and edge -1 is 0.5 - 3.5 = -3.0. An
  // edge beyond the outermost lane stays at that lane's edge, so 3 gives the same as 2, and -2 the
  // same as -1.
  for (const Case& c : {Case{0, 0.5}, Case{1, 3.5}, Case{2, 5.5}, Case{3, 5.5}, Case{-1, -3.0},
                        Case{-2, -3.0}}) {
    EXPECT_DOUBLE_EQ(section_edge_offset(layout, c.k, 10), c.expected) << "edge " << c.k;
  }
}

TEST(SectionEdgeOffset, LaneOffsetUsesThePieceInForceAndHoldsBeforeTheFirst) {
  // Each piece is a polynomial in the distance from its own start, so station 25 is 5 into the
  // second piece. Running the first piece back to station 0 would give 1 - 0.5·10 = -4, which
  // tells holding apart from extrapolating.
  Poly3Profile offset{{Poly3Piece{10, 1, 0.5, 0, 0}, Poly3Piece{20, -1, 0, 0.1, 0}}};
  SectionLayout layout;
  layout.lane_offset = offset;
  EXPECT_DOUBLE_EQ(section_edge_offset(layout, 0, 0), 1);    // held at the first piece
  EXPECT_DOUBLE_EQ(section_edge_offset(layout, 0, 14), 3);   // 1 + 0.5·4
  EXPECT_DOUBLE_EQ(section_edge_offset(layout, 0, 25), 1.5);  // -1 + 0.1·25
}

TEST(LaneLayout, BoundariesFollowTheEdgeOffsetsAtEverySample) {
  // Tapering widths and a varying lane offset on a straight road along x: every boundary
  // point's y is the edge offset at its station, exactly.
  MapDescription description = new_map_description(MapMetadata{});
  std::vector<LaneSpec> lanes{lane(Direction::Forward, Side::Right),
                              lane(Direction::Forward, Side::Right),
                              lane(Direction::Backward, Side::Left),
                              lane(Direction::Backward, Side::Left)};
  lanes[0].width = *WidthProfile::tapered(10, 30, 3.0, 3.75, Taper::Smooth);
  lanes[3].width = *WidthProfile::tapered(20, 10, 2.0, 1.5, Taper::Linear);
  const RoadId id = add_road(description, straight_road(lanes, "r"));
  // build_road works from the frames sampled along the road, so they must be in the builder before
  // the call.
  MapBuilder builder = builder_with_frames(description);
  // This offset shifts every edge, edge 0 included. At station 50, for example, it is 0.25 + 0.5 -
  // 0.25 = 0.5.
  const Poly3Profile offset{{Poly3Piece{0, 0.25, 0.01, -1e-4, 0}}};
  auto built = build_road(builder, id, builder.description->roads[0].spec, offset, std::nullopt, {});
  ASSERT_TRUE(built.ok());
  // build_road has stored the layout here by now. The road has one section, so the first layout
  // covers its whole length.
  const SectionLayout& layout = builder.section_layouts.at(id).front();
  const RoadFrames& frames = road_frames(builder, id);
  for (const Lane& lane : built->lanes) {
    const auto& left = points_of(lane.left_boundary);
    const auto& right = points_of(lane.right_boundary);
    const auto& centre = points_of(lane.centerline);
    // A boundary has one point for each frame sample, which is what lets index i name the same
    // station in both. The check is fatal because the loop below would otherwise read past the
    // shorter one.
    ASSERT_EQ(left.size(), frames.size());
    ASSERT_GT(left.size(), 10u);
    for (std::size_t i = 0; i < left.size(); ++i) {
      const double s = frames.samples[i].station;
      const double l = section_edge_offset(layout, lane.left_edge, s);
      const double r = section_edge_offset(layout, lane.right_edge, s);
      // Exact on purpose: the boundary has to come out of the same arithmetic as
      // section_edge_offset, and a result that is merely rounded differently fails.
      EXPECT_EQ(left[i].y, l);
      EXPECT_EQ(right[i].y, r);
      EXPECT_EQ(centre[i].y, 0.5 * (l + r));
    }
  }
}

TEST(InsertRoad, DuplicateRoadInsertsNothing) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId id = add_road(description, straight_road(two_way(), "main"));
  Map map = build_ok(description);
  // The road and its lanes are copied out because get returns pointers into the map that
  // insert_road is about to change.
  const Road road = *map.roads.get(id);
  std::vector<Lane> lanes{*map.lanes.get(road.lanes[0]), *map.lanes.get(road.lanes[1])};
  const Map before = map;
  const auto again = insert_road(map, road, lanes);
  ASSERT_FALSE(again.ok());
  // The lanes are duplicates as well, but the error names the road: it is checked first, before
  // anything is inserted.
  EXPECT_EQ(again.error().message(), "duplicate identifier: road/main");
  EXPECT_EQ(map, before);
}

TEST(InsertRoad, DuplicateLaneKeepsTheRoadAndTheLanesBeforeIt) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId id = add_road(description, straight_road(two_way(), "main"));
  Map map = build_ok(description);
  Road other = *map.roads.get(id);
  other.id = RoadId("road/other");
  Lane fresh = *map.lanes.get(other.lanes[0]);
  fresh.id = LaneId("lane/other/0");
  const Lane held = *map.lanes.get(other.lanes[1]);
  // The road goes in first and then the lanes in order, with nothing undone on failure. The new
  // lane is stored, then the lane that is already in the map stops the call, leaving 2 + 1 = 3
  // lanes. A caller that gets this error holds a partly changed map.
  const auto inserted = insert_road(map, other, {fresh, held});
  ASSERT_FALSE(inserted.ok());
  EXPECT_EQ(inserted.error().message(), "duplicate identifier: lane/main/1");
  EXPECT_TRUE(map.roads.contains(RoadId("road/other")));
  EXPECT_TRUE(map.lanes.contains(LaneId("lane/other/0")));
  EXPECT_EQ(map.lanes.size(), 3u);
}

TEST(BuildRoad, StoresSectionLayoutsAndTakesTheCallersOffsetJunctionAndLinks) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId id = add_road(description, sectioned_road({{two_way(), 0}, {two_way(), 30}}, "r"));
  MapBuilder builder = builder_with_frames(description);
  const Poly3Profile offset = Poly3Profile::constant(1.0);
  const JunctionId junction("junction/j");
  RoadLink links;
  links.predecessor = LinkTarget{junction};
  // Offset, junction and links are handed in as arguments, and the checks below expect them on the
  // road unchanged.
  auto built = build_road(builder, id, builder.description->roads[0].spec, offset, junction, links);
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(built->road.lane_offset, offset);
  EXPECT_EQ(built->road.junction, junction);
  EXPECT_EQ(built->road.link, links);
  // The offset moves the reference edge to 1.0, so the 3.5 wide right lane ends at 1.0 - 3.5 =
  // -2.5.
  EXPECT_EQ(built->lanes[0].left_offset, 1.0);
  EXPECT_EQ(built->lanes[0].right_offset, -2.5);
  const auto& layouts = builder.section_layouts.at(id);
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_EQ(layouts[0].station_range, std::make_pair(0.0, 30.0));
  EXPECT_EQ(layouts[1].station_range, std::make_pair(30.0, 100.0));
  // The order has one slot per lane in list order, which is how a lane in the list is found again
  // among the widths kept by side.
  EXPECT_EQ(layouts[1].order, (std::vector<SideSlot>{{Side::Right, 0}, {Side::Left, 0}}));
}

TEST(BuildRoad, SpeedLimitIsTheLanesOwnElseTheRoads) {
  MapDescription description = new_map_description(MapMetadata{});
  std::vector<LaneSpec> lanes = two_way();
  // Only lane 1 states a limit, so lane 0 shows the fallback to the road's 13.0. The road's own
  // value is not affected by the lane's.
  lanes[1].speed_limit = 8.0;
  RoadSpec road = straight_road(lanes, "r");
  road.speed_limit = 13.0;
  const RoadId id = add_road(description, road);
  const Map map = build_ok(description);
  EXPECT_EQ(map.lanes.get(lane_id(id, 0))->speed_limit, SpeedLimit{13.0});
  EXPECT_EQ(map.lanes.get(lane_id(id, 1))->speed_limit, SpeedLimit{8.0});
  EXPECT_EQ(map.roads.get(id)->speed_limit, SpeedLimit{13.0});
}

}  // namespace
}  // namespace korvane::core
