/*
 * Checks the plan geometry of rings: cleaning points and building polygons, centroids, whether two
 * rings meet, whether two segments cross, and which points lie in a ring. Most tests run small
 * tables or hand-worked shapes through one function and compare exact results or error values. The
 * batch query points_in_ring is instead held against point_in_ring, asked point by point, so those
 * two must change together. Rings of Point3 are judged by x and y, while heights still count when
 * points are compared or averaged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "core/geometry/rings.hpp"

using namespace korvane::core;

namespace {

// The corners run counter-clockwise from (x0, y0) as long as x0 < x1 and y0 < y1, and the first
// one is not repeated at the end.
std::vector<PlanPoint> box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace

TEST(Rings, PolygonFromRingRunsCounterClockwise) {
  const std::vector<Point3> clockwise = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
  // The whole list is reversed and not rotated back to its old start, so the result begins with
  // the last input point, (1, 0, 0).
  const std::vector<Point3> expected = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  EXPECT_EQ(polygon_from_ring(clockwise).value(), expected);

  std::vector<Point3> closed = clockwise;
  closed.push_back(clockwise.front());
  // The closing point has to go before the reversal, or (0, 0, 0) would stand at both ends of the
  // result.
  EXPECT_EQ(polygon_from_ring(closed).value(), expected);

  // Already counter-clockwise: unchanged.
  EXPECT_EQ(polygon_from_ring(expected).value(), expected);
}

TEST(Rings, PolygonFromRingRefusals) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The count in too_few_points is what remains after repeats are dropped: four points with one
  // exact repeat and an end 1e-10 from the start leave 2. A height that is not a number is refused
  // too, though it has no part in the plan area.
  const struct {
    std::vector<Point3> points;
    GeometryError error;
  } cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, GeometryError::zero_area()},
      {{{0, 0, 0}, {1, 0, 0}}, GeometryError::too_few_points(2)},
      {{{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 1e-10}}, GeometryError::too_few_points(2)},
      {{}, GeometryError::too_few_points(0)},
      {{{0, 0, 0}, {1, 0, nan}, {1, 1, 0}}, GeometryError::non_finite_coordinate()},
  };
  for (const auto& c : cases) {
    const auto made = polygon_from_ring(c.points);
    // Ends the test here on a success, since the next line reads an error that would not be there.
    ASSERT_FALSE(made.ok()) << c.error.debug();
    EXPECT_EQ(made.error(), c.error);
  }
}

TEST(Rings, DedupDropsRepeatsAndTheClosingPoint) {
  const std::vector<Point3> points = {{0, 0, 0}, {0, 0, 1e-10}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
  // Of two points 1e-10 apart the earlier is kept, with its own coordinates, and the last point
  // goes because it equals the first.
  EXPECT_EQ(dedup_ring_points(points), (std::vector<Point3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  // One point always remains.
  EXPECT_EQ(dedup_ring_points(std::vector<Point3>{{2, 2, 2}, {2, 2, 2}}),
            (std::vector<Point3>{{2, 2, 2}}));
  EXPECT_TRUE(dedup_ring_points({}).empty());
}

TEST(Rings, CentroidOfASquareInEitherOrientation) {
  const std::vector<Point3> ccw = {{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 6}};
  const std::vector<Point3> cw(ccw.rbegin(), ccw.rend());
  for (const auto& ring : {ccw, cw}) {
    const Point3 c = ring_centroid(ring);
    EXPECT_DOUBLE_EQ(c.x, 0.5);
    EXPECT_DOUBLE_EQ(c.y, 0.5);
    // The expected height is the mean of the four corners, (1 + 2 + 3 + 6) / 4 = 3.
    EXPECT_DOUBLE_EQ(c.z, 3);
  }
  // An L shape: the area centroid, not the mean of the corners.
  const std::vector<Point3> ell = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  // Split into a 2 × 1 box centred at x = 1 and a 1 × 1 box centred at x = 0.5, the shape gives (2
  // · 1 + 1 · 0.5) / 3 = 5/6; the mean of the corners would be 1.
  EXPECT_DOUBLE_EQ(ring_centroid(ell).x, 5.0 / 6);
  EXPECT_DOUBLE_EQ(ring_centroid(ell).y, 5.0 / 6);
}

TEST(Rings, CentroidWithoutAreaIsTheMeanOfThePoints) {
  // A degenerate ring would divide by a zero area; it gives the mean of its points instead.
  const struct {
    std::vector<Point3> ring;
    Point3 expected;
  } cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {3, 0, 3}}, {4.0 / 3, 0, 1}},
      {{{2, 5, 1}}, {2, 5, 1}},
      {{{0, 0, 0}, {4, 4, 2}}, {2, 2, 1}},
  };
  for (const auto& c : cases) {
    const Point3 p = ring_centroid(c.ring);
    EXPECT_DOUBLE_EQ(p.x, c.expected.x);
    EXPECT_DOUBLE_EQ(p.y, c.expected.y);
    EXPECT_DOUBLE_EQ(p.z, c.expected.z);
  }
  // With no points there is not even a mean, so a caller that may hold an empty ring has to expect
  // a result that is not a number.
  EXPECT_TRUE(std::isnan(ring_centroid({}).x));
}

TEST(Rings, Intersection) {
  // In the plus sign no corner of either bar lies in the other, so only a test of edge against
  // edge finds it. With one box inside the other no edges meet, so only a test of containment
  // does.
  const struct {
    const char* what;
    std::vector<PlanPoint> a, b;
    bool expected;
  } cases[] = {
      {"apart by 1 m", box(0, 0, 1, 1), box(2, 0, 3, 1), false},
      {"one inside the other", box(0, 0, 10, 10), box(4, 4, 5, 5), true},
      {"plus sign, no vertex inside", box(-2, -0.5, 2, 0.5), box(-0.5, -2, 0.5, 2), true},
      {"a shared edge counts", box(0, 0, 1, 1), box(1, 0, 2, 1), true},
      {"an empty ring contains nothing", box(0, 0, 1, 1), {}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rings_intersect(c.a, c.b), c.expected) << c.what;
    // Containment holds one way round only, so the swapped call fails if just one ring's points
    // are tried against the other.
    EXPECT_EQ(rings_intersect(c.b, c.a), c.expected) << c.what << " (swapped)";
  }
  // Rings of Point3 are taken in plan.
  const std::vector<Point3> low = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // The corner (0.5, 0.5) lies in the unit square in plan but 50 higher, which must not keep the
  // rings apart.
  const std::vector<Point3> high = {{0.5, 0.5, 50}, {3, 0.5, 50}, {3, 3, 50}};
  EXPECT_TRUE(rings_intersect(low, high));
}

TEST(Rings, SegmentsCrossOnlyProperly) {
  // The diagonals meet at (1, 1), inside both segments; that is the only kind of meeting that
  // counts as a crossing.
  EXPECT_TRUE(segments_cross({0, 0}, {2, 2}, {0, 2}, {2, 0}));
  EXPECT_FALSE(segments_cross({0, 0}, {1, 1}, {1, 1}, {2, 0}));  // shared end point
  EXPECT_FALSE(segments_cross({0, 0}, {2, 0}, {1, 0}, {3, 0}));  // collinear overlap
  EXPECT_FALSE(segments_cross({0, 0}, {2, 0}, {1, 0}, {1, 2}));  // touching
}

TEST(Rings, PointsInRingAnswerAsPointInRing) {
  // A comb with horizontal edges, vertices on shared heights and a spike: points on its
  // vertices, on its edges, on a lattice through them and at random, and points that are not
  // finite, against the ring and against one with a NaN vertex.
  const std::vector<PlanPoint> comb = {{0, 0}, {10, 0}, {10, 4}, {8, 4}, {8, 1}, {6, 1},
                                       {6, 4}, {4, 4}, {4, 1}, {2, 1}, {2, 6}, {1, 2},
                                       {0, 4}};
  std::vector<PlanPoint> points = comb;
  // Steps of 0.5 are exact in binary, so the lattice falls exactly on the comb's whole-number
  // heights, where a rule for level edges and shared vertices matters.
  for (double x = -1; x <= 11; x += 0.5) {
    for (double y = -1; y <= 7; y += 0.5) points.push_back({x, y});
  }
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> near(-1, 11);
  // Scaling by 0.6 keeps y between -0.6 and 6.6, close around the comb's heights of 0 to 6.
  for (int k = 0; k < 500; ++k) points.push_back({near(random), near(random) * 0.6});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  points.insert(points.end(), {{nan, 2}, {3, nan}, {-inf, 2}, {inf, 2}, {3, -inf}});
  std::vector<PlanPoint> broken = comb;
  // One bad vertex spoils both edges that meet at it; the batch answer must still match the single
  // one.
  broken[3].y = nan;
  for (const auto& ring : {comb, broken, std::vector<PlanPoint>{}}) {
    const std::vector<bool> in = points_in_ring(points, ring);
    ASSERT_EQ(in.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
      EXPECT_EQ(in[k], point_in_ring(points[k], ring)) << points[k].x << ", " << points[k].y;
    }
  }
  const std::vector<bool> in = points_in_ring(points, comb);
  // Agreement alone would also hold if both functions said false everywhere, so a fair number of
  // points must be inside.
  EXPECT_GT(std::count(in.begin(), in.end(), true), 50);
}
