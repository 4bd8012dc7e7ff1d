// The driving movements lanelet2 does not follow on the export as written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lanelet2_export/l2_fixtures.hpp"
#include "lanelet2_export/unfollowed_movements.hpp"

namespace korvane::lanelet2_export {
namespace {

using namespace testing;

// Each movement as "connection why lane [next]".
std::vector<std::string> found(const core::Map& map) {
  std::vector<std::string> out;
  for (const UnfollowedMovement& m : unfollowed_movements(map)) {
    const char* why = m.why == UnfollowedMovement::Why::NoLanelet    ? "no lanelet"
                      : m.why == UnfollowedMovement::Why::ReadTurned ? "read turned"
                                                                     : "apart";
    std::string line = std::string(m.connection->id.text()) + " " + why + " " +
                       std::string(m.lane.text());
    if (m.next) line += " " + std::string(m.next->text());
    out.push_back(line);
  }
  return out;
}

// Lane a/0 from x 0 to 100, lane b/0 from `b_start` to 200, joined a/0 -> b/0.
void add_pair(core::Map& map, double b_start) {
  add_road(map, "a");
  add_road(map, "b");
  const core::LaneId a = add_lane(map, "a", {});
  const core::LaneId b = add_lane(map, "b", {.x0 = b_start, .x1 = 200});
  join(map, a, b);
}

TEST(UnfollowedMovements, Table) {
  struct Case {
    const char* name;
    std::function<void(core::Map&)> make;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"meeting", [](core::Map& m) { add_pair(m, 100); }, {}},
      // Within the join reach the ends are made one point; beyond it they stay apart.
      {"5 cm apart", [](core::Map& m) { add_pair(m, 100.05); }, {}},
      {"15 cm apart", [](core::Map& m) { add_pair(m, 100.15); },
       {"connection/lane/a/0_lane/b/0 apart lane/a/0 lane/b/0"}},
      // Lane b/0's left boundary runs from x 200 back to 100: the reader turns it round, and
      // the lanelet meets a/0's.
      {"left bound written turned",
       [](core::Map& m) {
         add_pair(m, 100);
         lane_of(m, core::LaneId("lane/b/0")).left_boundary = line({200, 3.5, 0}, {100, 3.5, 0});
       },
       {}},
      // Lane b/0's right boundary bulges past its left one, so its middle point lies on the
      // left bound's left: the reader turns the left bound round, which then starts at x 200.
      // Bulging to the left bound itself, its middle point would leave the reader in doubt; the
      // export gives the bound points where the lane has width, and the reader takes it so.
      {"right bound across",
       [](core::Map& m) {
         add_pair(m, 100);
         lane_of(m, core::LaneId("lane/b/0")).right_boundary =
             core::Curve{core::Polyline3{{{100, 0, 0}, {150, 5, 0}, {200, 0, 0}}}};
       },
       {"connection/lane/a/0_lane/b/0 apart lane/a/0 lane/b/0"}},
      {"right bound on the left one",
       [](core::Map& m) {
         add_pair(m, 100);
         lane_of(m, core::LaneId("lane/b/0")).right_boundary =
             core::Curve{core::Polyline3{{{100, 0, 0}, {150, 3.5, 0}, {200, 0, 0}}}};
       },
       {}},
      // Against both lanes, out of b/0 by its start into a/0 by its end: no movement of
      // traffic.
      {"against the lanes",
       [](core::Map& m) {
         add_pair(m, 100.15);
         core::LaneConnection& c =
             *m.connections.get_mut(core::ConnectionId("connection/lane/a/0_lane/b/0"));
         std::swap(c.from, c.to);
       },
       {}},
      // A backward lane is left by its start: c/0 runs from x 100 back to 0, into d/0 (from 0
      // back to -100), 15 cm short of it.
      {"backward, apart",
       [](core::Map& m) {
         add_road(m, "c");
         add_road(m, "d");
         const core::LaneId c = add_lane(m, "c", {.direction = core::Direction::Backward});
         const core::LaneId d = add_lane(
             m, "d", {.x0 = -100, .x1 = -0.15, .direction = core::Direction::Backward});
         m.connections.insert(core::ConnectionId("connection/c_d"),
                              core::LaneConnection{core::ConnectionId("connection/c_d"),
                                                   {c, core::End::Start},
                                                   {d, core::End::End}, std::nullopt});
       },
       {"connection/c_d apart lane/c/0 lane/d/0"}},
      // Not driving: a sidewalk's movements are the pedestrians' graph's.
      {"sidewalk",
       [](core::Map& m) {
         add_road(m, "a");
         add_road(m, "b");
         const core::LaneId a = add_lane(m, "a", {.type = core::LaneType::Sidewalk});
         const core::LaneId b =
             add_lane(m, "b", {.x0 = 100.15, .x1 = 200, .type = core::LaneType::Sidewalk});
         join(m, a, b);
       },
       {}},
  };
  for (const Case& c : cases) {
    core::Map map = coarse_map();
    c.make(map);
    EXPECT_EQ(found(map), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace korvane::lanelet2_export
