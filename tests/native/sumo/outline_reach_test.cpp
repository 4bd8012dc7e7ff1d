// How far a node's outline reaches over a lane leaving it: along the farthest of the lane's
// centre line and edges, the lane drawn over that share by three lines short of its edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "sumo/outline_reach.hpp"

namespace korvane::sumo {
namespace {

TEST(SumoOutlineReach, ALaneIsDrawnAsFarAsTheOutlineReachesOverAnyOfItsWidth) {
  // a leaves node j east from (0, 0), 3.5 m wide (its points repeated, as a file's may be);
  // j's outline covers x < `over` across the lane, and its right edge (y = -1.75) on to
  // x = `right`: the reach is the farther of the two.
  struct Case {
    double over;
    double right;
    double reach;
  };
  for (const Case c : {Case{4, 10, 10}, Case{4, 3, 4}, Case{0.05, 0.05, 0}}) {
    const core::Map map;
    SumoNetwork network(map);
    SumoNode j;
    j.shape.points = {{-5, -5, 0}, {c.right, -5, 0}, {c.right, -1, 0}, {c.over, -1, 0},
                      {c.over, 5, 0}, {-5, 5, 0}};
    network.nodes.emplace("j", j);
    SumoEdge a;
    a.id = "a";
    a.from = "j";
    a.to = "w";
    SumoLane lane;
    lane.shape.points = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {30, 0, 0}};
    lane.width = 3.5;
    a.lanes = {lane};
    network.edges.push_back(a);
    const auto lines = outline_reach(network, LaneSlot{0, 0}, "j", false);
    if (c.reach == 0) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // The centre line, then the lines 45 % of the width to the right and to the left.
    ASSERT_EQ(lines.size(), 3u) << c.over;
    const double ys[] = {0, -1.575, 1.575};
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(lines[k].front().x, 0, 1e-9);
      EXPECT_NEAR(lines[k].back().x, c.reach, 1e-9) << c.over << " " << k;
      for (const core::PlanPoint& p : lines[k]) EXPECT_NEAR(p.y, ys[k], 1e-9);
    }
  }
}

}  // namespace
}  // namespace korvane::sumo
