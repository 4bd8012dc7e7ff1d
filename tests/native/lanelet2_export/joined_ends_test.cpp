// The way a lane runs at its ends, and the lanes that run back against the lanes joined to them.
#include <gtest/gtest.h>

#include <vector>

#include "lanelet2_export/joined_ends.hpp"
#include "lanelet2_export/l2_fixtures.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;

TEST(Lanelet2JoinedEnds, ALaneRunsBackByItsWayOverItsEndsNotItsFirstSegment) {
  // Lane a runs along +x to x 100, lane m on from there, lane b on from where m ends; m's centre
  // line as given, joined a -> m -> b.
  struct Case {
    const char* name;
    std::vector<double> centre_x;  // m's centre line, on y 1.75
    bool back = false;
  };
  const Case cases[] = {
      {"on", {100, 150}, false},
      // A point sampled a millimetre behind its start and one past its end: its way over its
      // first and last 10 cm runs on.
      {"a millimetre behind each end", {100, 99.999, 100.5, 149.5, 150.001, 150}, false},
      // As short as the reach: the whole lane runs on.
      {"short, a millimetre behind each end", {100, 99.999, 100.06, 100.081, 100.08}, false},
      {"30 cm back", {100, 99.7}, true},
      // Its first and last segments run on a millimetre, the rest back.
      {"a millimetre on at each end", {100, 100.001, 99.701, 99.7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::Map map = coarse_map();
    for (const char* road : {"a", "m", "b"}) add_road(map, road);
    const core::LaneId a = add_lane(map, "a", {});
    const core::LaneId m = add_lane(map, "m", {.x0 = 100, .x1 = c.centre_x.back()});
    const core::LaneId b = add_lane(map, "b", {.x0 = c.centre_x.back(), .x1 = 200});
    std::vector<core::Point3> centre;
    for (const double x : c.centre_x) centre.push_back({x, 1.75, 0});
    lane_of(map, m).centerline = core::Curve{core::Polyline3{centre}};
    join(map, a, m);
    join(map, m, b);
    const auto running_back = lanes_running_back(map, [](const core::Lane&) { return true; });
    EXPECT_EQ(running_back, c.back ? std::vector<core::LaneId>{m} : std::vector<core::LaneId>{});
    // Its way at each end, along the first and last 10 cm.
    const auto start = way_at_end(lane_of(map, m).centerline, core::End::Start, 2.0);
    const auto end = way_at_end(lane_of(map, m).centerline, core::End::End, 2.0);
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->x > 0, !c.back);
    EXPECT_EQ(end->x > 0, !c.back);
  }
}

}  // namespace
}  // namespace korvane::lanelet2_export
