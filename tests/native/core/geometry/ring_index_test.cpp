#include "core/geometry/ring_index.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace korvane::core;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The index against point_in_ring, the points asked row by row (as a lattice asks them), then
// each row again backwards and the rows in turn, so that the kept crossings are changed often.
void expect_same(const std::vector<PlanPoint>& ring,
                 const std::vector<std::vector<PlanPoint>>& rows) {
  const RingIndex index(ring);
  for (const auto& row : rows) {
    for (const PlanPoint& p : row) {
      EXPECT_EQ(index.contains(p), point_in_ring(p, ring)) << p.x << ", " << p.y;
    }
  }
  for (std::size_t k = 0; k < rows.front().size(); ++k) {
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
      if (k >= row->size()) continue;
      const PlanPoint p = (*row)[row->size() - 1 - k];
      EXPECT_EQ(index.contains(p), point_in_ring(p, ring)) << p.x << ", " << p.y;
    }
  }
}

// Rows of a lattice over [x0, x1] × [y0, y1], every vertex of the ring (and its row) included.
std::vector<std::vector<PlanPoint>> lattice(const std::vector<PlanPoint>& ring, double x0,
                                            double x1, double y0, double y1, double step) {
  std::vector<std::vector<PlanPoint>> rows;
  for (double y = y0; y <= y1; y += step) {
    std::vector<PlanPoint>& row = rows.emplace_back();
    for (double x = x0; x <= x1; x += step) row.push_back({x, y});
  }
  for (const PlanPoint& v : ring) {
    rows.push_back({v, {v.x - step / 3, v.y}, {v.x + step / 3, v.y}, {kNaN, v.y}, {kInf, v.y}});
  }
  return rows;
}

}  // namespace

TEST(RingIndex, AnswersAsPointInRingOnShapesAndEdgeCases) {
  // A comb with level sides, sides sharing heights and points on them; a bow-tie crossing
  // itself; a ring with a repeated point and a spike; a ring with a point not a number.
  const std::vector<PlanPoint> comb{{0, 0}, {10, 0}, {10, 6}, {8, 6}, {8, 2}, {6, 2}, {6, 4},
                                    {4, 4}, {4, 1}, {2, 1}, {2, 6}, {1, 2}, {0, 4}};
  const std::vector<PlanPoint> bow{{0, 0}, {6, 6}, {6, 0}, {0, 6}};
  const std::vector<PlanPoint> spiked{{0, 0}, {5, 0}, {5, 0}, {5, 3}, {9, 3}, {5, 3.5}, {0, 5}};
  const std::vector<PlanPoint> broken{{0, 0}, {5, 0}, {kNaN, 2}, {5, 5}, {0, 5}};
  const std::vector<PlanPoint> sloped{{0, 0}, {kInf, 1}, {3, 4}, {-1, 3}};
  for (const auto* ring : {&comb, &bow, &spiked, &broken, &sloped}) {
    expect_same(*ring, lattice(*ring, -1, 11, -1, 7, 0.5));
  }
  expect_same({}, lattice({}, -1, 1, -1, 1, 0.5));
  expect_same({{5, 5}}, lattice({{5, 5}}, 4, 6, 4, 6, 0.5));
  expect_same({{0, 1}, {9, 1}}, lattice({{0, 1}, {9, 1}}, -1, 10, 0, 2, 0.5));
}

TEST(RingIndex, AnswersAsPointInRingOnALongWindingOutline) {
  // A 20 km road's outline swinging across the x axis, as the land meets it: every point of
  // a lattice row asks at one height, and random points in between.
  std::vector<PlanPoint> ring;
  for (double x = 0; x <= 20000; x += 2) ring.push_back({x, 40 * std::sin(x / 700) + 3.5});
  for (double x = 20000; x >= 0; x -= 2) ring.push_back({x, 40 * std::sin(x / 700) - 3.5});
  std::vector<std::vector<PlanPoint>> rows = lattice({}, -10, 20010, -50, 50, 10);
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> along(-10, 20010);
  std::uniform_real_distribution<double> across(-50, 50);
  std::vector<PlanPoint>& scattered = rows.emplace_back();
  for (int k = 0; k < 5000; ++k) scattered.push_back({along(random), across(random)});
  const RingIndex index(ring);
  std::size_t inside = 0;
  for (const auto& row : rows) {
    for (const PlanPoint& p : row) {
      const bool in = index.contains(p);
      ASSERT_EQ(in, point_in_ring(p, ring)) << p.x << ", " << p.y;
      inside += in ? 1 : 0;
    }
  }
  EXPECT_GT(inside, 1000u);
}

TEST(RingIndex, TakesRingsOfPointsInPlan) {
  const std::vector<Point3> ring{{0, 0, 5}, {4, 0, 1}, {4, 4, 2}, {0, 4, 3}};
  const RingIndex index(ring);
  EXPECT_TRUE(index.contains({0, 2}));   // on a left side: inside
  EXPECT_FALSE(index.contains({4, 2}));  // on a right side: outside
  EXPECT_TRUE(index.contains({2, 0}));   // on a bottom side: inside
  EXPECT_FALSE(index.contains({2, 4}));  // on a top side: outside
  EXPECT_FALSE(RingIndex().contains({0, 0}));
}
