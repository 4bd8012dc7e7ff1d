#include <gtest/gtest.h>

#include <limits>

#include "environment/land/ground_model.hpp"

using namespace korvane::core;
using namespace korvane::environment;

TEST(GroundModel, FlatWithoutGridOrSwells) {
  const GroundModel ground;
  for (const PlanPoint p : {PlanPoint{0, 0}, PlanPoint{-1e6, 3e5}}) {
    EXPECT_EQ(ground_height_at(ground, p.x, p.y), 0.0);
  }
}

TEST(GroundModel, SwellsFallAsCosineSquaredToTheirReach) {
  GroundModel ground;
  ground.swells = {SiteSwell{{{0, 0}}, 25, 8}};
  const struct {
    double x;
    double y;
    double height;
  } round_hill[] = {{0, 0, 8}, {12.5, 0, 4}, {0, -25, 0}, {30, 0, 0}};
  for (const auto& c : round_hill) {
    const double h = ground_height_at(ground, c.x, c.y);
    // At the reach and beyond, nothing at all: cos²(π/2) in floating point is not quite 0.
    if (c.height == 0) {
      EXPECT_EQ(h, 0) << c.x << "," << c.y;
    }
    EXPECT_NEAR(h, c.height, 1e-12) << c.x << "," << c.y;
  }

  // A ridge measures to its segments, ends included; a crest without points reaches nothing;
  // the swells add up over the grid.
  ground.swells = {SiteSwell{{{0, 0}, {100, 0}}, 25, 8}, SiteSwell{{}, 1e9, 100}};
  ground.grid = HeightGrid{{2, 2, 2, 2}, -1000, -1000, 2000, 1, 1};
  EXPECT_NEAR(ground_height_at(ground, 50, 12.5), 6, 1e-12);
  EXPECT_NEAR(ground_height_at(ground, 112.5, 0), 6, 1e-12);
  EXPECT_EQ(ground_height_at(ground, 50, 25), 2);
  ground.swells.push_back(SiteSwell{{{50, 0}}, 25, 1});
  EXPECT_NEAR(ground_height_at(ground, 50, 0), 11, 1e-12);
}
