// Boundaries held where they run back against their road, by the road's direction across the
// section.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/map/junction.hpp"
#include "lanelet2_export/held_bounds.hpp"
#include "lanelet2_export/l2_fixtures.hpp"

namespace korvane::lanelet2_export {
namespace {

using Points = std::vector<core::Point3>;

core::Polyline3 along_x(const std::vector<double>& x, const std::vector<double>& y) {
  core::Polyline3 out;
  for (std::size_t i = 0; i < x.size(); ++i) out.points.push_back({x[i], y[i], 0});
  return out;
}

TEST(Lanelet2HeldBounds, TheRoadsDirectionIsSquareToTheLineAcrossTheSection) {
  // A section turning left a right angle: its outermost boundaries across it at each sample.
  const core::Polyline3 left = along_x({0, 1, 1}, {1, 1, 2});
  const core::Polyline3 right = along_x({0, 2, 3}, {-1, -1, 2});
  const auto directions = road_directions(left, right);
  ASSERT_TRUE(directions.has_value());
  ASSERT_EQ(directions->size(), 3u);
  EXPECT_NEAR((*directions)[0].x, 1, 1e-12);
  EXPECT_NEAR((*directions)[0].y, 0, 1e-12);
  EXPECT_NEAR((*directions)[1].x, std::sqrt(0.8), 1e-12);  // across (-1, 2)
  EXPECT_NEAR((*directions)[1].y, std::sqrt(0.2), 1e-12);
  EXPECT_NEAR((*directions)[2].x, 0, 1e-12);
  EXPECT_NEAR((*directions)[2].y, 1, 1e-12);
  // Where the two meet, the nearest sample's direction, the earlier of two as near.
  const auto met = road_directions(along_x({0, 1, 2}, {1, 0, 1}), along_x({0, 1, 2}, {-1, 0, 0}));
  ASSERT_TRUE(met.has_value());
  EXPECT_EQ((*met)[1], (*met)[0]);
  // Sampled unalike, or met everywhere: not known.
  EXPECT_FALSE(road_directions(along_x({0, 1}, {1, 1}), along_x({0, 1, 2}, {0, 0, 0})));
  EXPECT_FALSE(road_directions(along_x({0, 1}, {0, 0}), along_x({0, 1}, {0, 0})));
}

TEST(Lanelet2HeldBounds, ABoundRunningBackIsHeldWhereItTurnsBack) {
  struct Case {
    const char* name;
    std::vector<double> x;
    std::vector<double> y;
    std::optional<Points> held;  // none: written as it is
    double moved = 0;
  };
  const Case cases[] = {
      {"runs on", {0, 1, 2, 3}, {0, 0, 1, 1}, std::nullopt},
      // Half a millimetre back turns no lanelet round.
      {"steps back", {0, 1, 0.9995, 2}, {0, 0, 0.1, 0.1}, std::nullopt},
      // Runs 1 m back from x = 3 and comes on beside itself: from x = 2, where walked from its
      // end it lies behind all that follows, to x = 3.5, where the road carries it on past the
      // point it turned at; (2.2, 0.9) lies farthest from that segment, 1.15 / √3.25 m.
      {"comes on beside itself",
       {0, 1, 2, 3, 2.5, 2, 2.2, 3.5, 4.5},
       {0, 0, 0, 0, 0.3, 0.6, 0.9, 1, 1},
       Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3.5, 1, 0}, {4.5, 1, 0}},
       1.15 / std::sqrt(3.25)},
      // Ends while running back: its end kept, and (3, 0) 1 m from the segment to it.
      {"ends running back",
       {0, 1, 2, 3, 2.5, 2},
       {0, 0, 0, 0, 0.3, 0.6},
       Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.6, 0}},
       1.0},
      // Runs back all along: its two ends.
      {"runs back throughout", {3, 2, 1, 0}, {0, 0.1, 0.2, 0.3}, Points{{3, 0, 0}, {0, 0.3, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::Polyline3 line = along_x(c.x, c.y);
    // The road runs along +x at every sample.
    const Points directions(c.x.size(), core::Point3{1, 0, 0});
    const auto held = held_line(line, {}, directions);
    ASSERT_EQ(held.has_value(), c.held.has_value());
    if (!held) continue;
    EXPECT_EQ(held->line.points, *c.held);
    EXPECT_NEAR(held->moved, c.moved, 1e-12);
    // Walked either way, the bound as written runs back no further than the joint tolerance.
    for (std::size_t i = 1; i + 1 < held->line.points.size(); ++i) {
      EXPECT_GE(held->line.points[i].x - held->line.points[i - 1].x, -core::kJointTolerance);
    }
  }
}

TEST(Lanelet2HeldBounds, ABoundKeepsItsEndsLeavingOutPointsBehindThemWithinReach) {
  // Points within 10 cm along of an end that lie behind the first point, or past the last, by
  // the line's way over its first or last 10 cm, are left out; the ends always stay.
  struct Case {
    const char* name;
    std::vector<double> x;
    std::optional<std::vector<double>> kept;  // none: nothing left out
  };
  const Case cases[] = {
      {"runs on", {0, 0.5, 1}, std::nullopt},
      // A banking step sampled a micrometre early: the sample before the section's end lies
      // 1.2 mm past it.
      {"a point past its end", {0, 0.4512, 0.45}, std::vector<double>{0, 0.45}},
      {"a point behind its start", {0, -0.001, 0.5, 1}, std::vector<double>{0, 0.5, 1}},
      {"both", {0, -0.002, -0.001, 0.3, 0.6012, 0.6}, std::vector<double>{0, 0.3, 0.6}},
      // Its ends no farther apart than the reach: no way at its ends to judge by (the inside
      // of a turn round a corner point comes back to where it starts).
      {"ends near", {0, -0.0002, 0.003, 0.0031, 0.003}, std::nullopt},
      // Its ends 12 cm apart: judged by its way over its first and last 10 cm.
      {"short", {0, -0.0002, 0.12, 0.1201, 0.12}, std::vector<double>{0, 0.12, 0.12}},
      // Behind its start, but more than 10 cm along it: the held line's business.
      {"beyond the reach", {0, 0.2, -0.001, 1}, std::nullopt},
      // Its way over its first 10 cm runs back: nothing is behind that.
      {"running back", {0, -0.5, -1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::Polyline3 line = along_x(c.x, std::vector<double>(c.x.size(), 0.0));
    const auto kept = kept_within_ends(line);
    ASSERT_EQ(kept.has_value(), c.kept.has_value());
    if (!kept) continue;
    std::vector<double> got;
    for (const core::Point3& p : kept->points) got.push_back(p.x);
    EXPECT_EQ(got, *c.kept);
    EXPECT_EQ(kept->points.front(), line.points.front());
    EXPECT_EQ(kept->points.back(), line.points.back());
  }
}

TEST(Lanelet2HeldBounds, APointBetweenSamplesTakesTheRoadsDirectionBetweenTheirs) {
  // The road turns from +x to +y between samples 1 and 2, and the line runs 0.5 m back after
  // sample 2. Its point halfway between samples 1 and 2 lies 0.5 m behind the one before it
  // along +x, but on along the road's direction there (halfway between +x and +y): it stays.
  const Points directions{{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  const core::Polyline3 line = along_x({0, 2, 1.5, 1.5, 1.6, 1.7}, {0, 0, 2, 3, 2.5, 4});
  const auto held = held_line(line, std::vector<double>{0, 1, 1.5, 2, 3, 4}, directions);
  ASSERT_TRUE(held.has_value());
  EXPECT_EQ(held->line.points, (Points{{0, 0, 0}, {2, 0, 0}, {1.5, 2, 0}, {1.7, 4, 0}}));
}

TEST(Lanelet2HeldBounds, TheOutermostBoundariesAreTheFirstToReachTheHighestAndLowestEdges) {
  core::Map map = testing::coarse_map();
  testing::add_road(map, "main");
  const core::LaneId a = testing::add_lane(map, "main", {.left_edge = 2, .left_y = 7, .right_y = 3.5});
  const core::LaneId b = testing::add_lane(map, "main", {.left_edge = 1, .left_y = 3.5, .right_y = 0});
  const core::LaneId c = testing::add_lane(map, "main", {.left_edge = 0, .left_y = 0, .right_y = -3});
  const std::vector<const core::Lane*> lanes{map.lanes.get(a), map.lanes.get(b), map.lanes.get(c)};
  const auto outermost = outermost_boundaries(lanes);
  ASSERT_TRUE(outermost.has_value());
  EXPECT_EQ(outermost->first, &map.lanes.get(a)->left_boundary);
  EXPECT_EQ(outermost->second, &map.lanes.get(c)->right_boundary);
  EXPECT_FALSE(outermost_boundaries({}).has_value());
}

}  // namespace
}  // namespace korvane::lanelet2_export
