// Boundaries drawn in from past the centre of a turn.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lanelet2_export/drawn_in_bounds.hpp"
#include "lanelet2_export/l2_fixtures.hpp"

namespace korvane::lanelet2_export {
namespace {

using testing::quarter_turn;

// A centre line of radius 1 with a half width of 1.75: the right line lies 0.75 m past the
// turn's centre. Every sample is drawn in to halfway from the centre to the centre line, 0.5 m
// out along its line across; the line starts and ends at the right line's own ends, stepping
// across to them; the farthest sample, halfway round, lies 0.75 sin 45° from the steps.
TEST(Lanelet2DrawnInBounds, TheInsideOfATurnPastItsCentreIsDrawnInHalfway) {
  const auto turn = quarter_turn(1.0, 1.75, 8);
  std::vector<double> at;
  const auto drawn = drawn_in_line(turn.right, turn.centre, turn.directions, &at);
  ASSERT_TRUE(drawn.has_value());
  const std::vector<core::Point3>& points = drawn->line.points;
  ASSERT_EQ(points.size(), 11u);
  EXPECT_EQ(points.front(), turn.right.points.front());
  EXPECT_EQ(points.back(), turn.right.points.back());
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    EXPECT_NEAR(core::distance(points[i], turn.centre.points[i - 1] * 0.5), 0, 1e-12) << i;
  }
  EXPECT_EQ(at, (std::vector<double>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8}));
  EXPECT_NEAR(drawn->moved, 0.75 * std::sqrt(0.5), 1e-12);
}

TEST(Lanelet2DrawnInBounds, NothingToDrawIn) {
  // The right line of a turn twice as wide as the lane, 1.75 m from the centre line, and the
  // turn's centre 4 m: none lies as much as halfway to it.
  const auto wide = quarter_turn(4.0, 1.75, 8);
  EXPECT_FALSE(drawn_in_line(wide.right, wide.centre, wide.directions).has_value());
  // The centre line running back between two samples: no turn has its centre on one side of it.
  auto stepping = quarter_turn(1.0, 1.75, 8);
  std::swap(stepping.centre.points[3], stepping.centre.points[4]);
  EXPECT_FALSE(drawn_in_line(stepping.right, stepping.centre, stepping.directions).has_value());
  // Lines not sampled alike.
  auto fewer = quarter_turn(1.0, 1.75, 8);
  fewer.centre.points.pop_back();
  EXPECT_FALSE(drawn_in_line(fewer.right, fewer.centre, fewer.directions).has_value());
}

}  // namespace
}  // namespace korvane::lanelet2_export
