/*
 * Tests the chain from a stretch of road to a structure's outline: frames are sampled along the
 * stretch, each with the offsets of the road's edges, and the outline follows those edges up one
 * side and back down the other. A further test covers the rule for a junction road whose
 * neighbours both stand on structures.
 */
#include <gtest/gtest.h>

#include "core/structure/linked_road.hpp"
#include "core/structure/plan_path.hpp"
#include "core/structure/span_frames.hpp"
#include "fixtures/built_maps.hpp"
#include "fixtures/descriptions.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

std::vector<double> stations(const std::vector<SpanFrame>& frames) {
  std::vector<double> out;
  for (const SpanFrame& f : frames) out.push_back(f.station);
  return out;
}

}  // namespace

TEST(SampleRoadSpan, StepAndCount) {
  struct Case {
    double step, from, to;
    std::vector<double> expected;
  };
  // The stretch is cut into equal pieces no longer than the step, and both ends are kept: 3 m at a
  // step of 2 needs two pieces of 1.5. A step of 0.1 still gives pieces of 0.5, so very fine
  // settings do not multiply the frames.
  const Case cases[] = {
      {2.0, 10, 13, {10, 11.5, 13}},
      {0.1, 10, 13, {10, 10.5, 11, 11.5, 12, 12.5, 13}},
      {5.0, 10, 11, {10, 11}},
  };
  for (const Case& c : cases) {
    Map map;
    map.metadata.sampling.max_segment_length = c.step;
    const RoadId main = add_main(map);
    auto frames = sample_road_span(map, RoadSpan{main, c.from, c.to});
    ASSERT_TRUE(frames.ok());
    EXPECT_EQ(stations(*frames), c.expected) << c.step;
    EXPECT_EQ(frames->front().left_edge, 3.5);
    EXPECT_EQ(frames->front().right_edge, -3.5);
    EXPECT_DOUBLE_EQ(frames->back().frame.origin.x, c.to);
  }
}

TEST(SampleRoadSpan, UnknownRoadAndHugeCounts) {
  Map map;
  const RoadId main = add_main(map);
  auto missing = sample_road_span(map, RoadSpan{RoadId("road/x"), 0, 10});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "road/x is no road on the map");
  // An endless stretch asks for more frames than can be had, not for all of memory.
  auto endless = sample_road_span(map, RoadSpan{main, 0, 1e300});
  ASSERT_FALSE(endless.ok());
  EXPECT_EQ(endless.error().geometry.kind, GeometryError::Kind::TooManyPoints);
}

TEST(RoadEdgeOffsets, LanesAndSections) {
  Map map;
  const RoadId main = add_main(map);
  EXPECT_EQ(road_edge_offsets_at(map, main, 50), (EdgeOffsets{3.5, -3.5}));
  const RoadId late = add_road(map, "late", {0, 50, 0}, {100, 50, 0},
                               {{Side::Left, 3}, {Side::Left, 2}, {Side::Right, 4}}, {10.0});
  EXPECT_EQ(road_edge_offsets_at(map, late, 5), std::nullopt);
  // The only section starts at 10, so station 5 has no lanes, but a station 1e-10 before the start
  // counts as in it. The widths of a side add up: 3 + 2 = 5 on the left, 4 on the right.
  EXPECT_EQ(road_edge_offsets_at(map, late, 10 - 1e-10), (EdgeOffsets{5, -4}));
  map.roads.get_mut(late)->lane_offset = Poly3Profile{{Poly3Piece{10, 1, 0.5, 0, 0}}};
  // The lane offset shifts both edges to the left: at 12 it is 1 + 0.5 * 2 = 2, so 5 becomes 7 and
  // -4 becomes -2.
  EXPECT_EQ(road_edge_offsets_at(map, late, 12), (EdgeOffsets{7, -2}));
  EXPECT_EQ(road_edge_offsets_at(map, RoadId("road/x"), 5), std::nullopt);

  auto frames = sample_road_span(map, RoadSpan{late, 0, 4});
  ASSERT_TRUE(frames.ok());
  // Where no section applies, sampling goes on with edges of 0 instead of failing.
  EXPECT_EQ(frames->front().left_edge, 0.0);
  EXPECT_EQ(frames->front().right_edge, 0.0);
}

TEST(StructurePlanPath, OneSpanIsItsEdgesWithTheMargin) {
  Map map;
  const RoadId main = add_main(map);
  const std::vector<RoadSpan> spans{{main, 10, 14}};
  auto path = structure_plan_path(map, spans, 0.5);
  ASSERT_TRUE(path.ok());
  // The left edge runs forward at 3.5 + 0.5 = 4 and the right edge runs back, which makes one
  // closed ring without repeating a corner.
  const std::vector<Point3> expected{{10, 4, 10}, {12, 4, 10}, {14, 4, 10},
                                     {14, -4, 10}, {12, -4, 10}, {10, -4, 10}};
  EXPECT_EQ(*path, expected);
  auto nothing = structure_plan_path_or_empty(map, {}, 0.5);
  ASSERT_FALSE(nothing.ok());
  EXPECT_EQ(nothing.error().message(), "an outline of nothing");
}

TEST(StructurePlanPath, SecondRoadWidensTheNearestFrames) {
  Map map;
  const RoadId main = add_main(map);
  // 10 m to the right: its far (right) edge lies 13.5 m right of main's reference line.
  const RoadId side = add_road(map, "side", {0, -10, 10}, {120, -10, 10});
  const std::vector<RoadSpan> spans{{main, 10, 14}, {side, 10, 14}};
  auto path = structure_plan_path(map, spans, 0);
  ASSERT_TRUE(path.ok());
  // Only the first span's three frames give points, two each. The side road adds none of its own
  // but pushes the right edge out to -10 - 3.5 = -13.5.
  ASSERT_EQ(path->size(), 6u);
  EXPECT_DOUBLE_EQ((*path)[0].y, 3.5);
  EXPECT_DOUBLE_EQ((*path)[3].y, -13.5);
  EXPECT_DOUBLE_EQ((*path)[5].y, -13.5);
}

TEST(LinkedRoadOnStructure, BothEndsOnStructures) {
  Map map;
  const RoadId a = add_main(map);
  const RoadId b = add_road(map, "b", {130, 0, 10}, {200, 0, 10});
  const RoadId inside = add_road(map, "inside", {120, 0, 10}, {130, 0, 10});
  map.roads.get_mut(a)->structure.spans.push_back({100, 120, StructureId("structure/a")});
  map.roads.get_mut(b)->structure.spans.push_back({0, 20, StructureId("structure/b")});
  Road& road = *map.roads.get_mut(inside);
  road.link.predecessor = RoadEndpoint{a, End::End};
  road.link.successor = RoadEndpoint{b, End::Start};
  EXPECT_FALSE(linked_road_on_structure(map, inside));  // not inside a junction
  road.junction = JunctionId("junction/j");
  EXPECT_TRUE(linked_road_on_structure(map, inside));
  // The span on b now begins a metre past the end that the inside road joins, so that end is no
  // longer on a structure. The two neighbours may stand on different structures, as a and b do
  // here.
  map.roads.get_mut(b)->structure.spans.front().from = 1;
  EXPECT_FALSE(linked_road_on_structure(map, inside));
  EXPECT_FALSE(linked_road_on_structure(map, RoadId("road/x")));
}
