// The driver: the steps' order, and a run that only reads the map and never stops early.
#include "core/validation/validate_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/built_maps.hpp"

namespace korvane::core {
namespace {

using namespace fixtures;
using Strings = std::vector<std::string>;

// One problem for many of the steps, entered so that arena order alone would not sort them.
Map map_with_a_problem_per_step() {
  // Problems go in with the building first and the barrier last, yet the list the test expects
  // opens with the metadata and puts the barrier's missing lane third. The trailing numbers tie
  // each entry to its step.
  Map map;
  map.metadata.projection = Projection::Utm;
  map.metadata.origin.latitude = 85;
  const BuildingId b("building/b");
  map.buildings.insert(b, Building{b, {}, "house", std::nullopt});                        // 13
  const JunctionId j("junction/j");
  map.junctions.insert(j, Junction{j, std::nullopt, {RoadId("road/gone")}, {}, std::nullopt});  // 11
  const RoadId road = add_two_way_road(map, "main", {0, 0, 0}, {80, 0, 0});
  // Lane 0 is already in the road's list, so its id now appears there twice, which is what the
  // duplicate message reports.
  road_of(map, road).lanes.push_back(lane_id(road, 0));                                   // 3
  // The fixture gives lane 1 the edges 0 and -1, one slot. With 3 on the left it spans four.
  lane_of(map, road, 1).left_edge = 3;                                                    // 7
  // Banked by 1 rad at its middle vertex only, so that the lanes' ends stay level.
  road_of(map, road).reference_line = Curve{Polyline3{{{0, 0, 0}, {40, 0, 0}, {80, 0, 0}}}};
  // The bank is 1 rad from station 40 to 41 and zero elsewhere, so the vertex at 40 reads 57.3
  // degrees while stations 0 and 80 stay level.
  road_of(map, road).superelevation = Poly3Profile{{Poly3Piece{0, 0, 0, 0, 0},
                                                    Poly3Piece{40, 1, 0, 0, 0},
                                                    Poly3Piece{41, 0, 0, 0, 0}}};         // 8
  road_of(map, road).link.successor = JunctionId("junction/none");                        // 9
  // One object carries two problems, a missing lane and a zero height, which surface at separate
  // steps, third and last in the list.
  MapObject barrier{ObjectId("object/rail"), BarrierObject{"guard_rail", 0, std::nullopt},
                    PointGeometry{}, {LaneId("lane/none/0")}};                            // 5, 16
  map.objects.insert(barrier.id, barrier);
  return map;
}

TEST(ValidateMap, IssuesFollowTheSteps) {
  const Strings issues = validate(map_with_a_problem_per_step());
  const Strings expected = {
      "invalid coordinate metadata: utm is undefined beyond 84 degrees of latitude; the origin "
      "is at 85",
      "duplicate identifier: lane/main/0",
      "object/rail refers to missing lane lane/none/0",
      "lane lane/main/1 has an invalid boundary: the lane spans cross-section edges 3 and -1, "
      "which is not one slot",
      "road road/main is banked by 57.3 degrees; beyond 45 the cross-section                  "
      "is no longer a road surface",
      "road/main refers to missing junction junction/none",
      "junction/j refers to missing road road/gone",
      "building building/b: no parts; a building is what its parts add up to",
      "object/rail: a barrier 0 m high stands no height at all",
  };
  // Comparing whole lists checks order and count together, so an extra follow-on issue fails the
  // test as surely as a missing one.
  EXPECT_EQ(issues, expected);
}

TEST(ValidateMap, OnlyReadsTheMapAndGivesTheSameListTwice) {
  const Map map = map_with_a_problem_per_step();
  const Map copy = map;
  const auto first = validate_map(map, ValidationOptions{});
  EXPECT_EQ(validate_map(map, ValidationOptions{}), first);
  EXPECT_EQ(map, copy);
}

TEST(ValidateMap, TolerancesComeFromTheOptions) {
  // The 0.002 m gap lies between the default tolerance of 0.001 and the loosened 0.01.
  const Map map = linked_roads(0.002);
  EXPECT_FALSE(validate(map).empty());
  ValidationOptions loose;
  loose.tolerance = 0.01;
  EXPECT_EQ(validate(map, loose), Strings{});

  Map wide = linked_roads();
  // The boundary moves from 3.5 to 3.55 m, and 0.05 exceeds both the width tolerance of 0.02 and
  // the joint tolerance of 0.001, so both are raised to 0.1 below.
  lane_of(wide, RoadId("road/a"), 0).left_boundary = line_curve({0, 3.55, 0}, {100, 3.55, 0});
  EXPECT_FALSE(validate(wide).empty());
  ValidationOptions lenient;
  lenient.width_tolerance = 0.1;
  lenient.tolerance = 0.1;
  EXPECT_EQ(validate(wide, lenient), Strings{});
}

TEST(ValidateMap, OptionsDefaultToThePythonLayersValues) {
  const ValidationOptions options;
  EXPECT_EQ(options.clearance, 4.5);
  EXPECT_EQ(options.tolerance, 0.001);
  EXPECT_EQ(options.width_tolerance, 0.02);
}

}  // namespace
}  // namespace korvane::core
