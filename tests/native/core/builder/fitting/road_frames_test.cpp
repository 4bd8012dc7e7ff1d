/*
 * Checks which stations a road's frames are sampled at, and how those frames change where roads
 * meet. The station tests call the collector directly: its list is grouped by source, and may be
 * out of order and hold repeats. The frame tests sample a description into a builder. Joint tests
 * that check vectors then run build_joint_nodes on that builder, which rewrites the left vectors
 * at linked ends in place, so any value wanted from before must be read first. The last test
 * covers roll and the up vector.
 */
#include "core/builder/fitting/road_frames.hpp"

#include "core/builder/layout/frame_vectors.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/builds.hpp"

namespace korvane::core {
namespace {

using namespace fixtures;

// Asserts success, so it suits only descriptions within the station limit; a test that expects the
// limit to be hit goes through build_map and reads its error.
std::vector<double> stations_of(const MapDescription& description, std::size_t road = 0) {
  auto stations = collect_frame_stations(description, description.roads[road]);
  KORVANE_ASSERT(stations.ok(), "stations collected");
  return *stations;
}

TEST(FrameStations, ConstantWidthsAddOnlyTheSectionStation) {
  MapDescription description = new_map_description(MapMetadata{});
  std::vector<LaneSpec> lanes = two_way();
  // Two knots of equal width: nothing changes between them, so neither 0 nor 100 is added on their
  // account and only the section's 0 remains.
  lanes[0].width = *WidthProfile::make({{0, 3.5}, {100, 3.5}}, Taper::Linear);
  add_road(description, straight_road(lanes, "r"));
  EXPECT_EQ(stations_of(description), (std::vector<double>{0}));
}

TEST(FrameStations, TaperIsDensifiedAtTheSamplingStep) {
  // 3.0 m at 10 to 3.5 m at 15 with a 2 m step: m = 3.
  MapDescription description = new_map_description(MapMetadata{});
  std::vector<LaneSpec> lanes = two_way();
  lanes[1].width = *WidthProfile::tapered(10, 5, 3.0, 3.5, Taper::Linear);
  add_road(description, straight_road(lanes, "r"));
  const auto stations = stations_of(description);
  // The section's 0, then the 5 m taper cut into ceil(5 / 2) = 3 equal parts of 1.667 m, which
  // makes four stations with both its ends.
  ASSERT_EQ(stations.size(), 5u);
  EXPECT_EQ(stations[0], 0);
  EXPECT_EQ(stations[1], 10);
  EXPECT_NEAR(stations[2], 11.667, 5e-4);
  EXPECT_NEAR(stations[3], 13.333, 5e-4);
  EXPECT_EQ(stations[4], 15);
}

TEST(FrameStations, SectionsThenSpansThenHeightsThenWidths) {
  MapDescription description = new_map_description(MapMetadata{});
  LaneSpec tapered = lane(Direction::Forward, Side::Right);
  // The taper is 1 m long, shorter than the sampling step, so it adds its two ends, 70 and 71, and
  // nothing between.
  tapered.width = *WidthProfile::tapered(70, 1, 3.0, 3.5, Taper::Smooth);
  LaneSpec raised = lane(Direction::Backward, Side::Left);
  raised.height = *LaneHeight::between(20, 30, 0, 0.15, 0, 0.2);
  const RoadId r = add_road(description, sectioned_road({{two_way(), 0}, {{tapered, raised}, 50}}, "r"));
  const RoadId other = add_road(description, straight_road(two_way(), "other", 50, 0, 20));
  StructureSpec bridge;
  bridge.spans = {RoadSpan{other, 5, 10}, RoadSpan{r, 40, 60}};
  ASSERT_TRUE(add_structure(description, bridge).ok());
  // Grouped by source, not sorted: sections 0 and 50, this road's span 40 and 60, heights 20 and
  // 30, widths 70 and 71. Lane stations count from the road's start, not the section's, so 20 and
  // 30 stand though their section begins at 50. The 10 m height change is not densified, and the
  // other road's span is left out.
  EXPECT_EQ(stations_of(description), (std::vector<double>{0, 50, 40, 60, 20, 30, 70, 71}));
  EXPECT_EQ(stations_of(description, 1), (std::vector<double>{0, 5, 10}));
}

TEST(FrameStations, WidthKnotFarBeyondTheRoadCostsNoMoreThanTheRoad) {
  // A stretch of 1e12 m at a 2 m step would ask for half a trillion stations; those on the
  // road are the ones that count.
  MapDescription description = new_map_description(MapMetadata{});
  std::vector<LaneSpec> lanes = two_way();
  lanes[0].width = *WidthProfile::make({{0, 3.0}, {1e12, 4.0}}, Taper::Linear);
  add_road(description, straight_road(lanes, "r"));
  const auto stations = stations_of(description);
  ASSERT_LE(stations.size(), 53u);
  // The width stretch starts with its own 0 after the section's 0, so the collector keeps repeats.
  EXPECT_EQ(stations[1], 0);
  EXPECT_GE(stations.back(), 100);
  EXPECT_TRUE(build_map(description).ok());
}

TEST(FrameStations, ManyWidthKnotsShareOneCap) {
  // 200 knots half a metre apart at a 1e-6 m step: each pair alone is under the cap, the
  // road's stations together are not.
  MapDescription description = new_map_description(MapMetadata{});
  description.metadata.sampling.max_segment_length = 1e-6;
  std::vector<LaneSpec> lanes = two_way();
  std::vector<WidthKnot> knots;
  // Widths alternate between 3.0 and 3.5 so that every pair differs and has to be densified. Each
  // 0.5 m stretch asks for about 500,000 steps, under the limit of 1,000,000, but 199 of them
  // together ask for about 99.5 million.
  for (int i = 0; i < 200; ++i) knots.push_back({0.5 * i, i % 2 ? 3.5 : 3.0});
  lanes[0].width = *WidthProfile::make(knots, Taper::Linear);
  add_road(description, straight_road(lanes, "r"));
  const auto built = build_map(description);
  ASSERT_FALSE(built.ok());
  EXPECT_NE(built.error().message().find("more than the limit of 1000000"), std::string::npos)
      << built.error().message();
}

TEST(RoadFramesStage, StraightRoadIsSampledAtItsEndsAndItsStations) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId id =
      add_road(description, sectioned_road({{two_way(), 0}, {two_way(), 40}}, "r"));
  const MapBuilder builder = builder_with_frames(description);
  const RoadFrames& frames = road_frames(builder, id);
  // One frame each for the start, the second section's station at 40 and the road's end.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames.samples[1].station, 40);
  EXPECT_EQ(frames.left[1], (Point3{0, 1, 0}));
  // No up vector is stored after sampling; up_at derives one when the entry is empty.
  EXPECT_EQ(frames.up[1], std::nullopt);
}

RoadSpec line_road(Point3 from, Point3 to, std::string name) {
  RoadSpec spec = road_cross_sections(Curve{Line3{from, to}}, two_way());
  spec.name = std::move(name);
  return spec;
}

// Writes only the given road's side of the link, so a test chooses whether the other road links
// back.
void link(MapDescription& description, const RoadId& road, End end, RoadEndpoint target) {
  RoadEntry& entry = description.roads[description.road_index.at(road)];
  (end == End::Start ? entry.predecessor : entry.successor) = LinkTarget{target};
}

void expect_near(const Point3& a, const Point3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
  EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(JointNodes, EndToStartAlreadyAgreeingIsLeftAsItIs) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId a = add_road(description, line_road({0, 0, 0}, {100, 0, 0}, "a"));
  const RoadId b = add_road(description, line_road({100, 0, 0}, {150, 0, 0}, "b"));
  link(description, a, End::End, {b, End::Start});
  link(description, b, End::Start, {a, End::End});
  const auto nodes = collect_joint_nodes(description);
  // Both roads name the same joint, yet it gives one node with each end listed once.
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].members, (std::vector<RoadEndpoint>{{a, End::End}, {b, End::Start}}));
  MapBuilder builder = builder_with_frames(description);
  build_joint_nodes(builder);
  EXPECT_EQ(road_frames(builder, a).left.back(), (Point3{0, 1, 0}));
  EXPECT_EQ(road_frames(builder, b).left.front(), (Point3{0, 1, 0}));
}

TEST(JointNodes, CornerGetsTheBisectorLongEnoughForCommonEdgePoints) {
  // a runs east into the corner, b leaves it north: left vectors (0, 1) and (-1, 0).
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId a = add_road(description, line_road({0, 0, 0}, {100, 0, 0}, "a"));
  const RoadId b = add_road(description, line_road({100, 0, 0}, {100, 100, 0}, "b"));
  // Only a's side is linked, which is enough for both ends to be adjusted.
  link(description, a, End::End, {b, End::Start});
  MapBuilder builder = builder_with_frames(description);
  build_joint_nodes(builder);
  // (l0 + l1) / (1 + dot(l0, l1)) = ((0, 1) + (-1, 0)) / (1 + 0) = (-1, 1). Its component along
  // each road's own left is 1, so lanes of equal width reach the same edge point from both sides.
  expect_near(road_frames(builder, a).left.back(), {-1, 1, 0});
  expect_near(road_frames(builder, b).left.front(), {-1, 1, 0});
  // The untouched ends keep their own vectors.
  EXPECT_EQ(road_frames(builder, a).left.front(), (Point3{0, 1, 0}));
  EXPECT_EQ(road_frames(builder, b).left.back(), (Point3{-1, 0, 0}));
}

TEST(JointNodes, HeadToHeadTakesTheSecondLeftNegated) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId a = add_road(description, line_road({0, 0, 0}, {100, 0, 0}, "a"));
  const RoadId b = add_road(description, line_road({200, 50, 0}, {100, 0, 0}, "b"));
  link(description, a, End::End, {b, End::End});
  link(description, b, End::End, {a, End::End});
  MapBuilder builder = builder_with_frames(description);
  const Point3 l0{0, 1, 0};
  // Must be read before build_joint_nodes overwrites it. Both roads run into the joint, so their
  // lefts point to opposite sides; negating b's makes the two comparable, and the result is
  // negated again when stored for b.
  const Point3 l1 = -road_frames(builder, b).left.back();
  const Point3 common = (l0 + l1) / (1 + dot(l0, l1));
  build_joint_nodes(builder);
  expect_near(road_frames(builder, a).left.back(), common);
  expect_near(road_frames(builder, b).left.back(), -common);
}

TEST(JointNodes, ThreeEndsTakeTheFirstMembersLeftSigned) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId a = add_road(description, line_road({0, 0, 0}, {100, 0, 0}, "a"));
  const RoadId b = add_road(description, line_road({100, 0, 0}, {200, 0, 0}, "b"));
  const RoadId c = add_road(description, line_road({100, 0, 0}, {100, 100, 0}, "c"));
  const RoadId d = add_road(description, line_road({0, 10, 0}, {100, 10, 0}, "d"));
  link(description, a, End::End, {b, End::Start});
  link(description, b, End::Start, {a, End::End});
  // a's own successor is b, but c's link to the same end still brings c into that node as a third
  // member.
  link(description, c, End::Start, {a, End::End});
  link(description, d, End::Start, {d, End::End});  // a road's own ends are a node too
  const auto nodes = collect_joint_nodes(description);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].members,
            (std::vector<RoadEndpoint>{{a, End::End}, {b, End::Start}, {c, End::Start}}));
  MapBuilder builder = builder_with_frames(description);
  build_joint_nodes(builder);
  EXPECT_EQ(road_frames(builder, b).left.front(), (Point3{0, 1, 0}));
  // c runs north, so its own left would be (-1, 0, 0); with three members there is no bisector and
  // a's left replaces it.
  EXPECT_EQ(road_frames(builder, c).left.front(), (Point3{0, 1, 0}));
}

TEST(JointNodes, LinkBetweenTwoNodesMergesTheLaterIntoTheEarlier) {
  MapDescription description = new_map_description(MapMetadata{});
  const RoadId a = add_road(description, line_road({0, 0, 0}, {10, 0, 0}, "a"));
  const RoadId b = add_road(description, line_road({10, 0, 0}, {20, 0, 0}, "b"));
  const RoadId c = add_road(description, line_road({30, 0, 0}, {40, 0, 0}, "c"));
  const RoadId d = add_road(description, line_road({40, 0, 0}, {50, 0, 0}, "d"));
  link(description, a, End::End, {b, End::Start});
  link(description, c, End::End, {d, End::Start});
  link(description, d, End::Start, {a, End::End});  // d's start is in node 1, a's end in node 0
  const auto nodes = collect_joint_nodes(description);
  ASSERT_EQ(nodes.size(), 2u);
  // The emptied node keeps its place in the list, so code that walks the nodes must accept one
  // without members.
  EXPECT_TRUE(nodes[0].members.empty());
  // The node holding the linking end, d's start, keeps its members first and appends those of the
  // node it links to.
  EXPECT_EQ(nodes[1].members, (std::vector<RoadEndpoint>{{c, End::End},
                                                         {d, End::Start},
                                                         {a, End::End},
                                                         {b, End::Start}}));
}

TEST(FrameVectors, RollTurnsTheLeftVectorAboutTheTangentAndUpFollows) {
  MapDescription description = new_map_description(MapMetadata{});
  RoadSpec road = straight_road(two_way(), "r");
  road.superelevation = {Poly3Piece{0, 0.1, 0, 0, 0}};
  const RoadId id = add_road(description, road);
  MapBuilder builder = builder_with_frames(description);
  RoadFrames& frames = road_frames_mut(builder, id);
  expect_near(rolled_left_at(frames, 0), {0, std::cos(0.1), std::sin(0.1)});
  // Up is the tangent crossed with the rolled left: (1, 0, 0) x (0, cos 0.1, sin 0.1) = (0, -sin
  // 0.1, cos 0.1).
  expect_near(*up_at(frames, 0), {0, -std::sin(0.1), std::cos(0.1)});
  // A stored up vector is returned as it stands, not scaled to unit length.
  frames.up[1] = Point3{0, 0, 2};
  EXPECT_EQ(*up_at(frames, 1), (Point3{0, 0, 2}));
  // Frame 0 has no stored up vector, so up_at has to derive one, and a vertical tangent makes it
  // return an error instead.
  frames.samples[0].tangent = {0, 0, 1};
  EXPECT_EQ(up_at(frames, 0).error(), GeometryError::vertical_tangent());
}

}  // namespace
}  // namespace korvane::core
