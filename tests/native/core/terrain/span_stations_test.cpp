/*
 * Checks how a road span becomes a series of cross-section samples, and how a sample's edges
 * become offset lines. The first two tests build a small map, drain a station walk over it and
 * compare frames and edges; the last sets the edges by hand and needs no map.
 */
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <vector>

#include "core/mesh/span_edge_lines.hpp"
#include "core/terrain/structure_stations.hpp"

using namespace korvane::core;

namespace {

// A straight road along +x with its lane offset 0.5 m left; from station 12 a 3.5 m lane on
// the left and a 3 m lane on the right.
Map carried_road() {
  Map map;
  Road road;
  road.id = RoadId("road/r");
  road.reference_line = Curve{Line3{{0, 0, 4}, {100, 0, 4}}};
  road.lane_offset = Poly3Profile::constant(0.5);
  road.superelevation = Poly3Profile::zero();
  // The section begins at station 12, so a span that starts earlier meets stations with no lanes
  // to take edges from.
  road.sections.push_back(CrossSection{12, {LaneId("lane/l"), LaneId("lane/r")}});
  Lane left;
  left.id = LaneId("lane/l");
  left.side = Side::Left;
  left.width = WidthProfile::constant(3.5);
  Lane right = left;
  right.id = LaneId("lane/r");
  right.side = Side::Right;
  right.width = WidthProfile::constant(3);
  EXPECT_FALSE(map.lanes.insert(left.id, left));
  EXPECT_FALSE(map.lanes.insert(right.id, right));
  EXPECT_FALSE(map.roads.insert(road.id, road));
  return map;
}

std::vector<SpanSample> all(StructureStationIter walk) {
  std::vector<SpanSample> out;
  while (auto sample = walk.next()) out.push_back(*sample);
  return out;
}

}  // namespace

TEST(StructureStations, AtMostTwoMetresApartWithBothEnds) {
  const Map map = carried_road();
  const auto samples = all(StructureStationIter(map, RoadSpan{RoadId("road/r"), 20, 25}));
  // Three steps are the fewest that keep 5 m within 2 m each: 5 / 3 is about 1.67 m, hence four
  // samples.
  ASSERT_EQ(samples.size(), 4u);
  const double stations[] = {20, 20 + 5.0 / 3, 20 + 10.0 / 3, 25};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(samples[k].frame.origin.x, stations[k], 1e-12);
    EXPECT_EQ(samples[k].frame.origin.z, 4);
    EXPECT_NEAR(samples[k].frame.left.y, 1, 1e-12);
    // Edges are signed offsets from the reference line, positive to the left, with the lane offset
    // included: 0.5 + 3.5 = 4 and 0.5 - 3 = -2.5.
    EXPECT_DOUBLE_EQ(samples[k].left_edge, 4);
    EXPECT_DOUBLE_EQ(samples[k].right_edge, -2.5);
  }
}

TEST(StructureStations, StationsWithoutAFrameOrEdgesAreSkipped) {
  const Map map = carried_road();
  // Stations 8, 10, 12 and 14: no lane section before 12.
  const auto samples = all(StructureStationIter(map, RoadSpan{RoadId("road/r"), 8, 14}));
  // Of the three 2 m steps' four stations, 8 and 10 drop out; 12 stays because a section includes
  // its own start.
  ASSERT_EQ(samples.size(), 2u);
  EXPECT_DOUBLE_EQ(samples[0].frame.origin.x, 12);
  // A span shorter than the step still has both ends; an unknown road has nothing.
  EXPECT_EQ(all(StructureStationIter(map, RoadSpan{RoadId("road/r"), 30, 30.5})).size(), 2u);
  EXPECT_TRUE(all(StructureStationIter(map, RoadSpan{RoadId("road/none"), 0, 10})).empty());
}

TEST(SpanEdgeLines, EdgesOutsetsAndListedOffsets) {
  SpanSample sample;
  sample.left_edge = 3.5;
  sample.right_edge = -3.5;
  const std::vector<double> listed{4.0, 4.2, 4.4};
  const std::optional<std::span<const double>> present{listed};
  EXPECT_DOUBLE_EQ(span_left_edge_at_index(7, sample), 3.5);
  EXPECT_DOUBLE_EQ(span_left_edge_outset(0.6, sample), 4.1);
  EXPECT_DOUBLE_EQ(span_right_edge_outset(0.6, sample), -4.1);
  for (const double d : {0.0, 0.6, 9.0}) {
    // A listed offset replaces edge and outset together, so d changes nothing, and it is used with
    // its own sign: the right side gives 4.0, not -4.0.
    EXPECT_DOUBLE_EQ(span_left_edge_listed_or_outset(present, d, 2, sample), 4.4);
    EXPECT_DOUBLE_EQ(span_right_edge_listed_or_outset(present, d, 0, sample), 4.0);
  }
  EXPECT_DOUBLE_EQ(span_left_edge_listed_or_outset(std::nullopt, 0.6, 2, sample), 4.1);
  EXPECT_DOUBLE_EQ(span_right_edge_listed_or_outset(std::nullopt, 0.6, 2, sample), -4.1);
}
