/*
 * Checks polygons_overlap, the PlaneGrid that answers the same question for a set of stored rings,
 * and the road band that road_clearance_grid returns as such a grid. Rings are inserted first and
 * queries asked afterwards, with the exact pairwise test as the yardstick for the grid. Touching
 * is not overlap, which the cases probe with shared edges, shared corners and tiny intrusions.
 */
#include "buildings/plane_grid.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/road_clearance.hpp"
#include "town_maps.hpp"

namespace korvane::buildings {
namespace {

PlanRing square(double x0, double y0, double side) {
  return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

TEST(PlaneGrid, OverlapIsStrictAndTheGridAnswersAsTheExactTest) {
  struct Case {
    std::string name;
    PlanRing stored;
    PlanRing query;
    bool overlap;
  };
  const std::vector<Case> cases = {
      {"squares sharing an edge", square(0, 0, 1), square(1, 0, 1), false},
      {"squares sharing a corner", square(0, 0, 1), square(1, 1, 1), false},
      {"moved 1e-6 m together", square(0, 0, 1), square(1 - 1e-6, 0, 1), true},
      {"moved 1e-10 m together: within the slack", square(0, 0, 1), square(1 - 1e-10, 0, 1),
       false},
      {"a square inside a larger one", square(0, 0, 10), square(4, 4, 1), true},
      {"the larger around a square", square(4, 4, 1), square(0, 0, 10), true},
      {"a two-point ring", square(0, 0, 10), PlanRing{{1, 1}, {5, 5}}, false},
      // Registered in column and row -1 as well as 0: floor(-0.5 / 25) is -1.
      {"spanning the origin, met in cell (-1, -1)", square(-0.5, -0.5, 1), square(-0.4, -0.4, 0.1),
       true},
      {"boxes meeting, triangles apart", PlanRing{{0, 0}, {4, 0}, {0, 4}},
       PlanRing{{4, 4}, {4, 1}, {1, 4}}, false},
  };
  // Each pair is tried in both orders and then through a grid holding just the stored ring, so a
  // wrong cell lookup shows up as a disagreement with the exact test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(polygons_overlap(c.stored, c.query), c.overlap);
    EXPECT_EQ(polygons_overlap(c.query, c.stored), c.overlap);
    PlaneGrid grid;
    grid.insert(c.stored);
    EXPECT_EQ(grid.overlaps(c.query), c.overlap);
  }

  PlaneGrid grid;
  grid.insert(PlanRing{{0, 0}, {1, 1}});
  EXPECT_EQ(grid.size(), 0u);  // a ring of two points is not kept
}

TEST(PlaneGrid, ARingOverAGreatManyCellsGivesTheAnswersOfADirectScan) {
  // Listing such a ring cell by cell would take 400 000 squared, or 1.6e11, entries.
  const double huge = 1e7;  // 10 000 km across: 400 000 cells a side
  const std::vector<PlanRing> stored = {square(-huge / 2, -huge / 2, huge), square(0, 0, 5),
                                        square(3e6, 3e6, 2)};
  const std::vector<PlanRing> queries = {square(-2e6, 4e6, 3), square(9e6, 9e6, 1),
                                         square(3e6 + 1, 3e6 + 1, 0.5),
                                         square(-huge, -huge, 2 * huge)};
  PlaneGrid grid;
  for (const PlanRing& ring : stored) grid.insert(ring);
  for (const PlanRing& query : queries) {
    bool direct = false;
    for (const PlanRing& ring : stored) direct = direct || polygons_overlap(query, ring);
    EXPECT_EQ(grid.overlaps(query), direct) << query.front().x;
  }
  // With the great ring left out, the answers depend on the 2 m square alone: a far larger query
  // must find it, and one 6000 km off on both axes must not.
  PlaneGrid small;
  small.insert(square(3e6, 3e6, 2));
  EXPECT_TRUE(small.overlaps(square(-huge, -huge, 2 * huge)));
  EXPECT_FALSE(small.overlaps(square(9e6, 9e6, 1)));
}

TEST(PlaneGrid, TheRoadBandRunsSetbackBeyondTheOuterEdges) {
  // One 3.5 m lane each side, no lane offset, Setback 4: the band is 7.5 m either side.
  const PlaneGrid band =
      road_clearance_grid(testing::built({testing::straight_town_road({0, 0, 0}, {100, 0, 0})}), 4);
  struct Case {
    double x;
    double y;
    bool inside;
  };
  // The probes are 0.04 m squares: y = 7.45 covers 7.43 to 7.47, inside the band, while 7.55
  // starts at 7.53, outside it. The pair at x = 0.1 and -0.1 shows that the band stops at the
  // road's start.
  for (const Case c : {Case{50, 7.45, true}, Case{50, 7.55, false}, Case{50, -7.45, true},
                       Case{50, -7.55, false}, Case{0.1, 0, true}, Case{-0.1, 0, false}}) {
    SCOPED_TRACE(::testing::PrintToString(c.x) + ", " + ::testing::PrintToString(c.y));
    EXPECT_EQ(band.overlaps(square(c.x - 0.02, c.y - 0.02, 0.04)), c.inside);
  }
}

}  // namespace
}  // namespace korvane::buildings
