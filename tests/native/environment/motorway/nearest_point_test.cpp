#include "environment/motorway/nearest_point.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace korvane::environment {
namespace {

std::size_t scanned(const std::vector<core::Point3>& points, double x, double y) {
  std::size_t best = 0;
  double distance = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < points.size(); ++k) {
    const double d = std::hypot(points[k].x - x, points[k].y - y);
    if (d < distance) {
      best = k;
      distance = d;
    }
  }
  return best;
}

TEST(NearestPoint, AnswersAsAScanOfEveryPoint) {
  // A line of samples 5 m apart bending round, a repeated point (ties go to the first) and a
  // point that is not a number.
  std::vector<core::Point3> points;
  for (int k = 0; k < 200; ++k) {
    const double a = k * 0.01;
    points.push_back({600 * std::sin(a), 600 * (1 - std::cos(a)), 0});
  }
  points.push_back(points[50]);
  points.push_back({std::nan(""), 0, 0});
  const NearestPointIndex index(points);

  std::uint64_t state = 7;
  for (int q = 0; q < 2000; ++q) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const double x = static_cast<double>(state >> 40) / 16777216.0 * 3000 - 1000;
    const double y = static_cast<double>((state >> 16) & 0xFFFFFF) / 16777216.0 * 3000 - 1000;
    ASSERT_EQ(index.nearest(x, y), scanned(points, x, y)) << x << ", " << y;
  }
  EXPECT_EQ(index.nearest(points[50].x, points[50].y), 50u);
  // Far queries and queries that are not numbers.
  EXPECT_EQ(index.nearest(1e9, 0), scanned(points, 1e9, 0));
  EXPECT_EQ(index.nearest(1e300, -1e300), scanned(points, 1e300, -1e300));
  EXPECT_EQ(index.nearest(std::nan(""), 0), 0u);
}

}  // namespace
}  // namespace korvane::environment
