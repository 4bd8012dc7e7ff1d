/*
 * Compares convex_hull with hulls worked out by hand, where the order of the points counts as much
 * as which ones remain.
 */
#include "core/geometry/convex_hull.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane::core {
namespace {

using Points = std::vector<PlanPoint>;

TEST(ConvexHull, AnticlockwiseFromTheLeastPointWithoutInnerOrCollinearPoints) {
  struct Case {
    std::string name;
    Points points;
    Points hull;
  };
  // Three points on one line shrink to their two ends. Two points come back unsorted, even though
  // {1, 0} is the lesser.
  const std::vector<Case> cases = {
      {"a square and its centre", Points{{2, 2}, {0, 2}, {1, 1}, {2, 0}, {0, 0}},
       Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {"three collinear points", Points{{1, 1}, {0, 0}, {2, 2}}, Points{{0, 0}, {2, 2}}},
      {"repeats within 1e-12", Points{{0, 0}, {1e-13, 0}, {1, 0}, {0, 1}},
       Points{{0, 0}, {1, 0}, {0, 1}}},
      {"two points as given", Points{{3, 0}, {1, 0}}, Points{{3, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convex_hull(c.points), c.hull);
  }
}

}  // namespace
}  // namespace korvane::core
