/*
 * Checks that appending one site output to another joins their lists, the receiver's entries
 * first, and leaves the source empty.
 */
#include "environment/records/site_output.hpp"

#include <gtest/gtest.h>

using namespace korvane::core;
using namespace korvane::environment;

namespace {

TEST(SiteOutput, AppendKeepsEveryListInOrder) {
  SiteOutput into;
  into.height_points = {{1, 0, 0}};
  into.holes = {{{0, 0}, {1, 0}, {0, 1}}};
  SiteOutput from;
  from.height_points = {{2, 0, 0}, {3, 0, 0}};
  from.swells = {{{{5, 5}}, 10, 2}};
  from.breaklines = {{"a/toe", {{0, 0, 0}}, "toe", true}};
  into.append(std::move(from));
  EXPECT_EQ(into.height_points, (std::vector<Point3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(into.holes.size(), 1u);
  EXPECT_EQ(into.swells.size(), 1u);
  ASSERT_EQ(into.breaklines.size(), 1u);
  EXPECT_EQ(into.breaklines[0].name, "a/toe");
  // Being moved from promises no particular contents, so the emptied state is checked outright.
  EXPECT_EQ(from, SiteOutput{});
}

}  // namespace
