// Where lanelet2's reader takes a bound's middle point, and points added to bring it clear of
// the other bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lanelet2_export/bound_middles.hpp"

namespace korvane::lanelet2_export {
namespace {

using Points = std::vector<core::Point3>;

TEST(Lanelet2BoundMiddles, TheReadersMiddlePoint) {
  EXPECT_EQ(reader_middle(Points{{0, 0, 0}, {4, 2, 6}}), (core::Point3{2, 1, 3}));
  EXPECT_EQ(reader_middle(Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), (core::Point3{1, 0, 0}));
  EXPECT_EQ(reader_middle(Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}),
            (core::Point3{2, 0, 0}));
}

// Along x from 0 to 40 at every 2 m: on y = 0 up to x = `flat`, then rising 0.35 m a metre.
Points opening(double flat) {
  Points out;
  for (int x = 0; x <= 40; x += 2) out.push_back({double(x), x > flat ? 0.35 * (x - flat) : 0, 0});
  return out;
}

TEST(Lanelet2BoundMiddles, PointsAddedWhereTheLaneHasWidthUntilTheMiddleIsClear) {
  const Points other{{0, 0, 0}, {40, 0, 0}};
  struct Case {
    const char* name;
    Points bound;
    bool added;
  };
  const Case cases[] = {
      {"wide at its middle", opening(10), false},
      {"zero wide for 30 of its 40 m", opening(30), true},
      {"zero wide for 38 m", opening(38), true},
      {"zero wide throughout", opening(40), false},
      // Two points whose midpoint lies on the other bound: the middle half of its one segment.
      {"two points", Points{{0, 1, 0}, {40, -1, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto more = with_middle_clear(c.bound, other);
    ASSERT_EQ(more.has_value(), c.added);
    if (!more) continue;
    ASSERT_EQ(more->points.size(), more->added.size());
    EXPECT_GE(plan_distance_to(reader_middle(more->points), other), kClearWidth);
    // No point twice in a row: the reader takes no side of a segment of no length.
    EXPECT_EQ(std::adjacent_find(more->points.begin(), more->points.end()), more->points.end());
    // The bound's own points, in order, and each added one on the segment it was added to.
    Points kept;
    for (std::size_t i = 0; i < more->points.size(); ++i) {
      if (!more->added[i]) {
        kept.push_back(more->points[i]);
        continue;
      }
      const Points segment{kept.back(), c.bound[kept.size()]};
      EXPECT_LT(plan_distance_to(more->points[i], segment), 1e-12) << i;
    }
    EXPECT_EQ(kept, c.bound);
  }
}

}  // namespace
}  // namespace korvane::lanelet2_export
