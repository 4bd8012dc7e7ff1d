#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/structure/centre_projection.hpp"

using namespace korvane::core;

namespace {

// A hairpin: 200 samples out along y = 0, a bend, and 200 back along y = 10, so that points
// on y = 5 lie as near one leg as the other.
std::vector<StationPoint> hairpin() {
  std::vector<StationPoint> centre;
  double s = 0;
  for (int k = 0; k <= 200; ++k, s += 1) centre.push_back({s, k * 1.0, 0, k * 0.01});
  for (int k = 1; k < 10; ++k, s += 1) centre.push_back({s, 200 + std::sin(k * 0.314), k * 1.0, 2});
  for (int k = 200; k >= 0; --k, s += 1) centre.push_back({s, k * 1.0, 10, 3});
  return centre;
}

}  // namespace

TEST(CentreProjector, AnswersAsProjectOnCentre) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<StationPoint> broken = hairpin();
  broken[7].x = nan;
  const std::vector<StationPoint> chains[] = {
      hairpin(), broken, {{0, 0, 0, 1}, {10, 10, 0, 3}}, {{4, 1, 1, 1}}};
  std::vector<std::pair<double, double>> points;
  for (double x = -30; x <= 240; x += 2.5) {
    for (double y = -20; y <= 30; y += 2.5) points.push_back({x, y});
  }
  points.insert(points.end(), {{1e6, -3e5}, {100.5, 5}, {nan, 1}, {1e300, 0}});
  for (const auto& chain : chains) {
    const CentreProjector projector(chain);
    for (const auto& [x, y] : points) {
      const auto expected = project_on_centre(chain, x, y).value();
      const auto got = projector.project(x, y).value();
      // Bit for bit, NaN as NaN.
      EXPECT_TRUE(std::memcmp(&expected, &got, sizeof got) == 0) << x << ", " << y;
    }
  }
  EXPECT_EQ(CentreProjector({}).project(1, 2).error(), GeometryError::too_few_points(0));
}
