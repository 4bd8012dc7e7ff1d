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

// Sides as lanelet2's reader (its signed distance) gives them, asked of lanelet2 1.2 itself:
// beyond an end, the side of the end segment's line; at a point between two segments, the
// outside of the corner, even round a hairpin where the point is on the inside of one line.
TEST(Lanelet2BoundMiddles, TheSideTheReaderPutsAPointOn) {
  const Points straight{{0, 0, 0}, {10, 0, 0}};
  const Points left_corner{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  const Points left_hairpin{{0, 0, 0}, {10, 0, 0}, {0, 1, 0}};
  const Points right_hairpin{{0, 0, 0}, {10, 0, 0}, {0, -1, 0}};
  struct Case {
    const char* name;
    const Points& line;
    core::Point3 point;
    int side;
  };
  const Case cases[] = {
      {"left of a segment", straight, {5, 1, 0}, 1},
      {"right of a segment", straight, {5, -1, 0}, -1},
      {"beyond the last point", straight, {12, 1, 0}, 1},
      {"before the first point", straight, {-2, -1, 0}, -1},
      {"within a millimetre", straight, {5, 0.0005, 0}, 0},
      {"outside a left corner", left_corner, {12, -2, 0}, -1},
      {"beside its second segment", left_corner, {11, 1, 0}, -1},
      {"inside it", left_corner, {9, 1, 0}, 1},
      {"off a left hairpin, left of its first line", left_hairpin, {12, 0.3, 0}, -1},
      {"off a left hairpin, right of both lines", left_hairpin, {12, -0.3, 0}, -1},
      {"off a right hairpin, right of its first line", right_hairpin, {12, -0.3, 0}, 1},
      {"off a right hairpin, left of both lines", right_hairpin, {12, 0.3, 0}, 1},
      {"no segment of any length", Points{{1, 1, 0}, {1, 1, 0}}, {5, 5, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reader_side(c.line, c.point), c.side);
  }
}

TEST(Lanelet2BoundMiddles, MiddlePointsMovedToWhereTheReaderTellsTheirSides) {
  const Points left{{0, 1, 0}, {10, 1, 0}};
  // The right bound's middle point, (2, 5), lies left of the left bound: the reader would turn
  // the left bound round. Its point (1, -1) lies right of it, nearest the middle by count: one
  // point added before it, halfway along its first segment, makes it the middle.
  const Points right{{0, -1, 0}, {1, -1, 0}, {2, 5, 0}, {3, -1, 0}};
  EXPECT_FALSE(read_as_written(left, right));
  EXPECT_TRUE(readable(left, right));
  const auto moved = with_middle_on_side(right, left, -1);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->points, (Points{{0, -1, 0}, {0.5, -1, 0}, {1, -1, 0}, {2, 5, 0}, {3, -1, 0}}));
  EXPECT_EQ(moved->added, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_TRUE(read_as_written(left, moved->points));
  // Already on its side: nothing to move. Wholly on the wrong side: nowhere to move it to.
  EXPECT_FALSE(with_middle_on_side(left, right, 1).has_value());
  const Points above{{0, 2, 0}, {5, 3, 0}, {10, 2, 0}};
  EXPECT_FALSE(with_middle_on_side(above, left, -1).has_value());
  EXPECT_FALSE(readable(left, above));
  // Every point but the first left of the left bound, and the first an end: the middle of the
  // first segment, (0.5, 0), made a point, and two more added before it.
  const Points hooked{{0, -5, 0}, {1, 5, 0}, {2, 5, 0}, {3, 5, 0}};
  const auto halfway = with_middle_on_side(hooked, left, -1);
  ASSERT_TRUE(halfway.has_value());
  EXPECT_EQ(reader_middle(halfway->points), (core::Point3{0.5, 0, 0}));
  EXPECT_EQ(halfway->added,
            (std::vector<bool>{false, true, true, true, false, false, false}));
  EXPECT_EQ(reader_side(left, reader_middle(halfway->points)), -1);
}

}  // namespace
}  // namespace korvane::lanelet2_export
