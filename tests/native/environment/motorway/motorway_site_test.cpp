#include "environment/motorway/motorway_site.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment/motorway/motorway_maps.hpp"
#include "environment/motorway/slope_runs.hpp"

namespace korvane::environment {
namespace {

using core::RoadId;
using testing::Straight;

std::vector<std::string> names(const MotorwayEarthworks& e) {
  std::vector<std::string> out;
  for (const SiteBreakline& line : e.breaklines) out.push_back(line.name);
  return out;
}

MotorwayEarthworks earthworks(const core::Map& map, const std::vector<RoadId>& roads,
                              const std::vector<RoadId>& refined = {}) {
  return build_motorway_site(map, roads, refined, GroundModel{});
}

TEST(MotorwaySite, SlopesMeetFlatGroundWhereTheirGradeReachesIt) {
  // Road a along +x, its edges 3.5 m either side; the ground is flat at 0.
  const struct {
    double z;
    std::vector<std::string> lines;
    double out;  // the slope point's distance from the centre line
  } cases[] = {
      {0.25, {}, 0},  // within 0.3 m of the ground
      {4, {"a/0/left/fill_toe/0", "a/0/right/fill_toe/0"}, 3.5 + 7.5},
      {-4, {"a/0/left/cut_crest/0", "a/0/right/cut_crest/0"}, 3.5 + 5.0},
      {50, {}, 0},  // a fill 50 m high reaches the ground 90 m out, beyond the 80 m searched
      {-0.35, {}, 0},  // met 0.5 m out: no farther than 0.75 m is no slope
      {-0.45, {"a/0/left/cut_crest/0", "a/0/right/cut_crest/0"}, 3.5 + 1.0},
      {0.5, {"a/0/left/fill_toe/0", "a/0/right/fill_toe/0"}, 3.5 + 1.0},
  };
  for (const auto& c : cases) {
    const core::Map map = testing::straight_roads({{"a", {0, 0, c.z}, {100, 0, c.z}}});
    const MotorwayEarthworks e = earthworks(map, {RoadId::named("a")});
    ASSERT_EQ(names(e), c.lines) << c.z;
    for (std::size_t k = 0; k < e.breaklines.size(); ++k) {
      const SiteBreakline& line = e.breaklines[k];
      EXPECT_EQ(line.kind, c.z > 0 ? "fill_toe" : "cut_crest");
      EXPECT_FALSE(line.closed);
      for (const core::Point3& p : line.line) {
        EXPECT_DOUBLE_EQ(p.y, k == 0 ? c.out : -c.out) << c.z;
        EXPECT_EQ(p.z, 0);
      }
    }
  }
}

TEST(MotorwaySite, ACoverRunsAlongTheEdgeAndBackAlongItsSlope) {
  const core::Map map = testing::straight_roads({{"a", {0, 0, 4}, {100, 0, 4}}});
  const MotorwayEarthworks e = earthworks(map, {RoadId::named("a")});
  ASSERT_EQ(e.land_covers.size(), 2u);
  ASSERT_EQ(e.areas.size(), 2u);
  const MotorwayLandCover& left = e.land_covers[0];
  EXPECT_EQ(left.kind, "embankment");
  EXPECT_EQ(left.road, RoadId::named("a"));
  const std::vector<core::Point3>& toe = e.breaklines[0].line;
  const std::size_t n = toe.size();
  ASSERT_EQ(left.outline.size(), 2 * n);
  EXPECT_EQ(left.outline.front(), (core::Point3{0, 3.5, 4}));
  EXPECT_EQ(left.outline[n - 1], (core::Point3{100, 3.5, 4}));
  EXPECT_EQ(left.outline[n], toe.back());
  EXPECT_EQ(left.outline.back(), toe.front());
  EXPECT_EQ(e.areas[0], plan_ring(left.outline));
}

TEST(MotorwaySite, RunsAreCountedPerSideAcrossBothKinds) {
  // Down in a cutting, then up on an embankment: each edge, traced every 5 m, has a cut run, a
  // stretch near the ground, then a fill run.
  const core::Map map = testing::straight_roads({{"a1", {0, 0, -4}, {200, 0, 4}}});
  const std::vector<RoadId> a1{RoadId::named("a1")};
  const MotorwayEarthworks e = earthworks(map, a1, a1);
  EXPECT_EQ(names(e), (std::vector<std::string>{"a1/0/left/cut_crest/0", "a1/0/left/fill_toe/1",
                                                 "a1/0/right/cut_crest/0",
                                                 "a1/0/right/fill_toe/1"}));
  std::vector<std::string> kinds;
  for (const MotorwayLandCover& cover : e.land_covers) kinds.push_back(cover.kind);
  EXPECT_EQ(kinds, (std::vector<std::string>{"cutting", "embankment", "cutting", "embankment"}));
}

TEST(MotorwaySite, ASlopeStopsAtAnotherRoadsEdge) {
  // 5 m between the facing edges: a 4 m fill would need 7.5 m.
  const core::Map map = testing::straight_roads(
      {{"a", {0, 0, 4}, {100, 0, 4}}, {"b", {0, 12, 4}, {100, 12, 4}}});
  const MotorwayEarthworks e = earthworks(map, {RoadId::named("a"), RoadId::named("b")});
  EXPECT_EQ(names(e), (std::vector<std::string>{"a/0/right/fill_toe/0", "b/0/left/fill_toe/0"}));
}

TEST(MotorwaySite, AnotherRoadsEdgeIsLookedForBeyondTheFirstMetreOnly) {
  // Road b runs beside a, `gap` m from a's left edge; only a is traced.
  const std::vector<std::string> both{"a/0/left/fill_toe/0", "a/0/right/fill_toe/0"};
  const std::vector<std::string> right{"a/0/right/fill_toe/0"};
  const struct {
    double gap;
    double z;  // 0.5 meets flat ground 1.0 m out, 0.8 at 1.5 m
    std::vector<std::string> lines;
  } cases[] = {
      {1.0, 0.5, both},   // the slope point lies on b's edge, within the first metre
      {1.5, 0.8, right},  // the probe at 1.5 m is on b's edge
      {2.0, 0.8, right},  // 0.5 m from it
      {2.1, 0.8, both},   // 0.6 m from it
  };
  for (const auto& c : cases) {
    const double b = 3.5 + c.gap + 3.5;
    const core::Map map = testing::straight_roads(
        {{"a", {0, 0, c.z}, {100, 0, c.z}}, {"b", {0, b, c.z}, {100, b, c.z}}});
    EXPECT_EQ(names(earthworks(map, {RoadId::named("a")})), c.lines) << c.gap;
  }
}

TEST(MotorwaySite, RoadsOffTheMapInJunctionsOrRepeatedAreTracedOnceOrNotAtAll) {
  core::Map map = testing::straight_roads(
      {{"a", {0, 0, 4}, {100, 0, 4}}, {"inner", {0, 100, 4}, {100, 100, 4}}});
  core::fixtures::road_of(map, RoadId::named("inner")).junction = core::JunctionId::named("j");
  const MotorwayEarthworks e = earthworks(
      map, {RoadId::named("gone"), RoadId::named("inner"), RoadId::named("a"), RoadId::named("a")});
  EXPECT_EQ(names(e), (std::vector<std::string>{"a/0/left/fill_toe/0", "a/0/right/fill_toe/0"}));
  EXPECT_EQ(e.land_covers.size(), 2u);
}

TEST(MotorwaySite, TheEdgesOfRefinedRoadsAreTracedEveryFiveMetres) {
  // A straight road's edges are its two end points.
  const core::Map map = testing::straight_roads({{"a", {0, 0, 4}, {100, 0, 4}}});
  const std::vector<RoadId> a{RoadId::named("a")};
  EXPECT_EQ(earthworks(map, a).breaklines.at(0).line.size(), 2u);
  EXPECT_EQ(earthworks(map, a, a).breaklines.at(0).line.size(), 21u);
}

TEST(SlopeRuns, OnlyRunsOfTwoOrMoreLikeSamplesCount) {
  constexpr SlopeKind C = SlopeKind::Cut, F = SlopeKind::Fill, N = SlopeKind::None;
  const struct {
    std::vector<SlopeKind> kinds;
    std::vector<std::string> lines;
  } cases[] = {
      {{N, F, N}, {}},
      {{F, C, F}, {}},
      {{F, F, F}, {"r/0/left/fill_toe/0"}},
      {{C, C, F, F}, {"r/0/left/cut_crest/0", "r/0/left/fill_toe/1"}},
      {{F, F, N, F, F}, {"r/0/left/fill_toe/0", "r/0/left/fill_toe/1"}},
  };
  for (const auto& c : cases) {
    std::vector<core::Point3> edge;
    std::vector<SlopeSample> samples;
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      const double x = static_cast<double>(i);
      edge.push_back({x, 0, 0});
      samples.push_back({{x, 5, 0}, c.kinds[i]});
    }
    MotorwayEarthworks e;
    append_slope_runs("r/0/left", edge, samples, RoadId::named("r"), e);
    EXPECT_EQ(names(e), c.lines);
    EXPECT_EQ(e.land_covers.size(), c.lines.size());
  }
}

}  // namespace
}  // namespace korvane::environment
