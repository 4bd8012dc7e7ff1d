// The stations of a road's frames (samples, pavement stations, densifying, thinning), the
// frames' roll, the junction centres and a section's rows.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "carla/road_frames.hpp"
#include "carla/section_rows.hpp"
#include "carla_maps.hpp"
#include "core/structure/linked_road.hpp"

namespace korvane::carla {
namespace {

using core::Side;
using test::add_straight;
using test::road_of;
using test::sampled_map;

// A road without frames gives an empty list, so a missing result shows up as a difference in size
// and is never dereferenced.
std::vector<double> stations(const std::optional<std::vector<RoadFrame>>& frames) {
  std::vector<double> out;
  if (frames) {
    for (const RoadFrame& f : *frames) out.push_back(f.station);
  }
  return out;
}

// The 1e-9 of slack keeps `to` itself in the list when the repeated additions of `step` round to
// slightly more than it.
std::vector<double> every(double from, double to, double step) {
  std::vector<double> out;
  for (double s = from; s <= to + 1e-9; s += step) out.push_back(s);
  return out;
}

// The size is asserted before the loop, since `got[k]` is read for each wanted index. A fatal
// failure here leaves only this helper, and the calling test goes on.
void expect_stations(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << k;
}

// Surfaces alternate from asphalt at the first station to gravel at the next, so neighbouring
// spans always differ and each later station is a real change of surface. An empty list leaves the
// road without spans.
void pave(core::Map& map, const core::RoadId& road, std::vector<double> stations) {
  auto& spans = road_of(map, road).pavement.spans;
  for (std::size_t k = 0; k < stations.size(); ++k) {
    spans.push_back({stations[k], k % 2 == 0 ? core::Pavement{core::PavedSurface::Asphalt}
                                             : core::Pavement{core::UnpavedSurface::Gravel}});
  }
}

TEST(CarlaRoadFrames, StationsOfTheSamplesPavementAndThinning) {
  struct Case {
    const char* name;
    double step;                 // the map's sampling
    double length;
    std::vector<double> paving;  // pavement span stations
    std::vector<double> want;
  };
  // Samples lie at 0, 0.5, 1, 1.5 and so on up to 10. The half-metre ones go between 1 and 9,
  // while 0.5 and 9.5, within a metre of an end, stay.
  std::vector<double> thinned{0, 0.5, 1.0};
  for (double s = 2; s <= 8; s += 1) thinned.push_back(s);
  for (double s : {9.0, 9.5, 10.0}) thinned.push_back(s);
  // The sample at 30 is only 0.4 m before the break at 30.4 and gives way to it, so the regular
  // part stops at 28. The sample at 32 is 1.6 m past the break and stays.
  std::vector<double> replaced = every(0, 30 - 2, 2);
  for (double s : {30.4, 32.0, 34.0}) replaced.push_back(s);
  std::vector<double> both = every(0, 30, 2);
  for (double s : {30.2, 30.7, 32.0, 34.0}) both.push_back(s);
  // Sums of 2 are exact in a double, so the search by equality does find 30. If it did not,
  // erasing the end iterator would be undefined. The sample goes because the break at 30.2 is 0.2
  // m after it.
  both.erase(std::find(both.begin(), both.end(), 30.0));
  const std::vector<Case> cases{
      {"samples every 2 m all kept, none added", 2, 100, {}, every(0, 100, 2)},
      {"0.5 m samples thinned to a metre but near the ends", 0.5, 10, {}, thinned},
      {"a pavement station replaces the sample before it", 2, 34, {0, 30.4}, replaced},
      {"a pavement station within 1e-6 of a sample is not added", 2, 34, {0, 30.0000004},
       every(0, 34, 2)},
      {"break stations 0.5 m apart are both kept", 2, 34, {0, 30.2, 30.7}, both},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map = sampled_map(c.step);
    const core::RoadId road = add_straight(map, "r", c.length);
    pave(map, road, c.paving);
    // The step of 20 m is longer than any gap between these samples, so no station comes from
    // densifying and the cases show only breaks and thinning.
    const auto frames = road_frames(map, *map.roads.get(road), 20.0);
    expect_stations(stations(frames), c.want);
  }
}

// Samples 50 m apart with a step of at most 20 m need ceil(50 / 20) = 3 equal parts, of 16.67 m
// each. The plain road therefore gets two added stations in both of its gaps, seven in all; the
// bridged road gets them only in the gap before its deck.
TEST(CarlaRoadFrames, DensifiedOffStructuresAndNeverOnALinkedRoad) {
  core::Map map = sampled_map(50);
  const core::RoadId plain = add_straight(map, "plain", 100);
  const core::RoadId bridged = add_straight(map, "bridged", 100);
  road_of(map, bridged).structure.spans.push_back({50, 100, core::StructureId("structure/b")});
  const auto thirds = [](double a) {
    return std::vector<double>{a, a + 50.0 / 3, a + 100.0 / 3};
  };
  std::vector<double> want = thirds(0);
  for (double s : thirds(50)) want.push_back(s);
  want.push_back(100);
  expect_stations(stations(road_frames(map, *map.roads.get(plain), 20.0)), want);
  std::vector<double> left_alone = thirds(0);
  left_alone.push_back(50);
  left_alone.push_back(100);
  expect_stations(stations(road_frames(map, *map.roads.get(bridged), 20.0)), left_alone);
  // Without a step nothing is added.
  expect_stations(stations(road_frames(map, *map.roads.get(plain), std::nullopt)), {0, 50, 100});

  // A junction road from the end of one deck to the start of another.
  const core::RoadId a = test::add_line(map, "a", {-100, 0, 0}, {0, 0, 0});
  const core::RoadId b = test::add_line(map, "b", {100, 0, 0}, {200, 0, 0});
  const core::RoadId link = test::add_line(map, "link", {0, 0, 0}, {100, 0, 0});
  road_of(map, a).structure.spans.push_back({50, 100, core::StructureId("structure/a")});
  road_of(map, b).structure.spans.push_back({0, 50, core::StructureId("structure/b")});
  test::link_in_junction(map, link, a, b);
  // The link carries no structure span of its own; it counts as on a structure through the decks
  // it joins. Asserting this first makes sure that the stations below are left alone for that
  // reason, and not by chance.
  ASSERT_TRUE(core::linked_road_on_structure(map, link));
  expect_stations(stations(road_frames(map, *map.roads.get(link), 20.0)), {0, 50, 100});
}

TEST(CarlaRoadFrames, DensifyStepFromTheGroundSettings) {
  core::SurfaceOptions options;
  core::Map map = sampled_map(2);
  EXPECT_EQ(densify_step(map, options), 20.0);
  // The extent stays 0 for the rest of the test, so the steps expected below come from the TIN
  // surface alone.
  options.ground_extent = 0;
  EXPECT_EQ(densify_step(map, options), std::nullopt);
  // With TIN ground, twice the longest "road_edge" segment; other kinds do not count.
  map.tin_surfaces.insert(core::TinSurfaceId("tin/t"), core::TinSurface{});
  EXPECT_EQ(densify_step(map, options), 20.0);
  const auto breakline = [&](const char* id, const char* kind, std::vector<core::Point3> line) {
    core::TinBreakline b{core::TinBreaklineId(id), core::TinSurfaceId("tin/t"), kind,
                         core::Polyline3{std::move(line)}};
    map.tin_breaklines.insert(b.id, b);
  };
  // Lengths are measured in plan: the first segment is 5 m long by its 3 and 4, the rise of 9 left
  // out, and the next is 1 m, so the step is 2 × 5 = 10. The kerb's 50 m would have given 100, and
  // the breakline of one point has no segment to measure.
  breakline("tin_breakline/a", "road_edge", {{0, 0, 0}, {3, 4, 9}, {3, 5, 0}});
  breakline("tin_breakline/b", "kerb", {{0, 0, 0}, {30, 40, 0}});
  breakline("tin_breakline/c", "road_edge", {{7, 7, 7}});
  EXPECT_EQ(densify_step(map, options), 10.0);
}

TEST(CarlaRoadFrames, FramesRolledByTheSuperelevationInForce) {
  core::Map map = sampled_map(5);
  const core::RoadId road = add_straight(map, "r", 20);
  // Each piece starts with its station, followed by the constant term of the angle in radians. The
  // second takes over at station 10 itself, where the roll jumps from 0 to 0.1 without a blend.
  road_of(map, road).superelevation.pieces = {{0, 0, 0, 0, 0}, {10, 0.1, 0, 0, 0}};
  const auto frames = road_frames(map, *map.roads.get(road), std::nullopt);
  ASSERT_TRUE(frames);
  for (const RoadFrame& f : *frames) {
    // The tolerance puts a frame that rounding left just short of 10 with the second piece.
    const double angle = f.station < 10 - 1e-9 ? 0.0 : 0.1;
    EXPECT_NEAR(f.frame.left.z, std::sin(angle), 1e-12) << f.station;
    EXPECT_NEAR(f.frame.up.z, std::cos(angle), 1e-12) << f.station;
  }
}

TEST(CarlaRoadFrames, JunctionCentresAndSectionRows) {
  core::Map map = sampled_map(2);
  const core::RoadId a = test::add_line(map, "a", {-2, 0, 0}, {2, 0, 0});
  const core::RoadId b = test::add_line(map, "b", {6, 4, 2}, {14, 4, 2});
  add_straight(map, "c", 4);  // outside every junction
  road_of(map, a).junction = road_of(map, b).junction = core::JunctionId("junction/j");
  road_of(map, test::add_line(map, "d", {0, 0, 0}, {0, 0, 0})).junction =
      core::JunctionId("junction/none");  // no frames: no centre
  MapRoadFrames frames;
  // One entry is pushed for each road, in the map's order, and the road without length keeps its
  // place with an empty one.
  for (const core::Road& road : map.roads) frames.push_back(road_frames(map, road, std::nullopt));
  // Middle frames at (0, 0, 0) and (10, 4, 2).
  const JunctionCentres centres = junction_centres(map, frames);
  ASSERT_EQ(centres.size(), 1u);
  const core::Point3 centre = centres.at(core::JunctionId("junction/j"));
  // The centre is the mean of the two middle frames: (0 + 10) / 2, (0 + 4) / 2 and (0 + 2) / 2.
  EXPECT_NEAR(centre.x, 5, 1e-12);
  EXPECT_NEAR(centre.y, 2, 1e-12);
  EXPECT_NEAR(centre.z, 1, 1e-12);

  // Sections at 0 and 3: frames 0, 2, 3, 4; the second section has the rows 3 and 4, the
  // first 0, 2 and 3.
  core::Map split = sampled_map(2);
  const core::RoadId r = add_straight(split, "r", 4, {{Side::Left, 3.0}, {Side::Right, 3.5}},
                                      {0.0, 3.0});
  const auto road_frames_r = road_frames(split, *split.roads.get(r), std::nullopt);
  ASSERT_TRUE(road_frames_r);
  // Station 3 is no sample of the 2 m spacing; it is there because a section starts at it. It lies
  // a full metre from both 2 and 4, so thinning drops neither.
  expect_stations(stations(road_frames_r), {0, 2, 3, 4});
  const auto first = section_lanes(split, r, 0, {});
  const auto second = section_lanes(split, r, 1, {});
  ASSERT_TRUE(first && second);
  const auto rows = section_rows(*road_frames_r, *first);
  ASSERT_EQ(rows.size(), 3u);
  // The frame at the boundary is the last row of the first section and the first row of the
  // second, so both sections have a row at the same station.
  EXPECT_EQ(rows[2].frame->station, 3);
  // Offsets run from left to right, positive on the left: the outer edge of the 3 m lane, the
  // reference line, then the outer edge of the 3.5 m lane.
  EXPECT_EQ(rows[0].offsets, (std::vector<double>{3.0, 0.0, -3.5}));
  EXPECT_EQ(section_rows(*road_frames_r, *second).size(), 2u);
  // A range holding one frame gives one row (the surface build makes nothing of it), and
  // frames within 1e-9 of the range belong to it.
  SectionLanes tight = *first;
  tight.from = 2.5;
  tight.to = 3.5;
  EXPECT_EQ(section_rows(*road_frames_r, tight).size(), 1u);
  tight.from = 2 + 1e-10;
  tight.to = 3 - 1e-10;
  EXPECT_EQ(section_rows(*road_frames_r, tight).size(), 2u);
}

TEST(CarlaRoadFrames, RoadsWithoutFramesAndThinningWithoutBreaks) {
  core::Map map = sampled_map(2);
  // A road whose reference line has no length gives fewer than two frames.
  const core::RoadId dot = test::add_line(map, "dot", {1, 1, 0}, {1, 1, 0});
  EXPECT_EQ(road_frames(map, *map.roads.get(dot), 20.0), std::nullopt);
  // Without break stations, a sample closer than a metre is dropped.
  std::vector<core::CurveSample> samples;
  for (double s : {0.0, 1.5, 2.0, 2.4, 3.6, 5.0, 10.0}) samples.push_back({s, {s, 0, 0}, {1, 0, 0}});
  std::vector<double> kept;
  for (const auto& sample : thin_samples(samples, {})) kept.push_back(sample.station);
  // After 1.5 is kept, 2.0 and 2.4 are only 0.5 m and 0.9 m further on and are dropped; 3.6 is 2.1
  // m on and stays.
  EXPECT_EQ(kept, (std::vector<double>{0, 1.5, 3.6, 5.0, 10.0}));
  const std::vector<double> breaks{2.4};
  kept.clear();
  for (const auto& sample : thin_samples(samples, breaks)) kept.push_back(sample.station);
  // With 2.4 as a break, the samples at 1.5 and 2.0, both less than a metre before it, go instead,
  // and 3.6 is kept at 1.2 m past it.
  EXPECT_EQ(kept, (std::vector<double>{0, 2.4, 3.6, 5.0, 10.0}));
}

TEST(CarlaRoadFrames, ALongRoadWithManyKnotsKeepsAboutAFrameAMetre) {
  core::Map map = sampled_map(2);
  const core::RoadId road = add_straight(map, "long", 10'000);
  // Width knots every 7 m and height knots every 11 m on one lane.
  core::Lane& lane = *map.lanes.get_mut(map.roads.get(road)->lanes[0]);
  lane.width.knots.clear();
  // Knots at odd multiples of 7 or 11 fall midway between two samples, 1 m from each, while even
  // multiples coincide with a sample.
  for (double s = 0; s <= 10'000; s += 7) lane.width.knots.push_back({s, 3.5});
  for (double s = 0; s <= 10'000; s += 11) lane.height.knots.push_back({s, 0, 0});
  const auto frames = road_frames(map, *map.roads.get(road), 20.0);
  ASSERT_TRUE(frames);
  // Samples every 2 m plus the knots' stations, thinned: never more than about one a metre.
  EXPECT_LE(frames->size(), 10'000u);
  EXPECT_GE(frames->size(), 5'000u);
  // Stations must rise strictly: 154, for one, is a sample, a width knot and a height knot at
  // once, and may give only one frame.
  for (std::size_t k = 1; k < frames->size(); ++k) {
    ASSERT_LT((*frames)[k - 1].station, (*frames)[k].station);
  }
}

}  // namespace
}  // namespace korvane::carla
