// Connection shapes met to where netconvert ends and starts the lanes they join: where a node's
// outline crosses a lane more than 0.1 m before its end, the lane's stretch beyond it is put
// before the shape (and a turn waiting inside moves on with it); nearer its end, or where the
// lane does not cross the outline, the shape stays as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/line_turns.hpp"
#include "core/map/map.hpp"
#include "sumo/connection_ends.hpp"
#include "sumo/files/sumo_xml.hpp"
#include "sumo/warnings/lane_fold_warnings.hpp"
#include "sumo/warnings/node_cut_warnings.hpp"
#include "support/format.hpp"

namespace korvane::sumo {
namespace {

SumoEdge edge(const std::string& id, const std::string& from, const std::string& to,
              std::vector<core::Point3> line) {
  SumoEdge out;
  out.id = id;
  out.from = from;
  out.to = to;
  SumoLane lane;
  lane.shape.points = std::move(line);
  lane.width = 3;
  out.lanes = {lane};
  out.shape = out.lanes[0].shape;
  out.pieces = {EdgePiece{id, from, to, out.shape, {out.shape}, {PieceLaneLimit{}}, 0}};
  return out;
}

TEST(SumoConnectionEnds, AShapeBeginsWhereTheOutlineCutsItsLane) {
  // a runs east to x = 10 into node j; b leaves j north from (12, 2). The connection's shape
  // runs from a's end to b's start. j's outline crosses a at x = 10 - `short_by`, and b as far
  // from its start.
  for (const double short_by : {1.3, 0.05}) {
    const core::Map map;
    SumoNetwork network(map);
    network.nodes.emplace("w", SumoNode{});
    network.nodes.emplace("n", SumoNode{});
    SumoNode j;
    j.shape.points = {{10 - short_by, -3, 0}, {14, -3, 0}, {14, 2 + short_by, 0},
                      {10 - short_by, 2 + short_by, 0}};
    network.nodes.emplace("j", j);
    network.edges.push_back(edge("a", "w", "j", {{0, 0, 0}, {10, 0, 0}}));
    network.edges.push_back(edge("b", "j", "n", {{12, 2, 0}, {12, 30, 0}}));
    const ConnectionKey key{0, 0, 1, 0};
    network.connections[key].via_shape = core::Polyline3{{{10, 0, 0}, {12, 0, 0}, {12, 2, 0}}};
    network.wait_positions[key] = 1.5;
    ASSERT_TRUE(meet_connection_ends(network).ok());
    const std::string shape = sumo_shape_text(*network.connections.at(key).via_shape);
    if (short_by > 0.1) {
      EXPECT_EQ(shape, "8.700,0.000,0.000 10.000,0.000,0.000 12.000,0.000,0.000 "
                       "12.000,2.000,0.000 12.000,3.300,0.000");
      EXPECT_DOUBLE_EQ(network.wait_positions.at(key), 1.5 + 1.3);
    } else {
      // netconvert leaves a lane whole where the outline would take no more than 0.1 m.
      EXPECT_EQ(shape, "10.000,0.000,0.000 12.000,0.000,0.000 12.000,2.000,0.000");
      EXPECT_DOUBLE_EQ(network.wait_positions.at(key), 1.5);
    }
  }
}

TEST(SumoConnectionEnds, AShapeStartingBackAlongItsLaneStartsAtTheLanesEnd) {
  // a runs east to x = 10 into node j, whose outline leaves it whole; b leaves j north from
  // (12, 2). The connection's shape starts 1.9 m back along a (a file's connecting road
  // starting there) and runs on beside it to b's start, ending 0.5 m past it along b: it is
  // cut where it comes level with a's end and with b's start, and starts and ends at them.
  const core::Map map;
  SumoNetwork network(map);
  network.nodes.emplace("w", SumoNode{});
  network.nodes.emplace("n", SumoNode{});
  network.nodes.emplace("j", SumoNode{});
  network.edges.push_back(edge("a", "w", "j", {{0, 0, 0}, {10, 0, 0}}));
  network.edges.push_back(edge("b", "j", "n", {{12, 2, 0}, {12, 30, 0}}));
  const ConnectionKey key{0, 0, 1, 0};
  network.connections[key].via_shape =
      core::Polyline3{{{8.1, 0, 0}, {9, 0.5, 0}, {11, 0.5, 0}, {12, 1, 0}, {12, 2.5, 0}}};
  network.wait_positions[key] = 3;
  ASSERT_TRUE(meet_connection_ends(network).ok());
  EXPECT_EQ(sumo_shape_text(*network.connections.at(key).via_shape),
            "10.000,0.000,0.000 10.000,0.500,0.000 11.000,0.500,0.000 12.000,1.000,0.000 "
            "12.000,2.000,0.000");
  // The wait moves back by what was taken off before it, and on by the 0.5 m step put there.
  EXPECT_NEAR(network.wait_positions.at(key), 3 - (std::hypot(0.9, 0.5) + 1) + 0.5, 1e-9);
}

TEST(SumoConnectionEnds, AShapeIsCutWhereItPassesItsLanesEnds) {
  // a ends at (10, 0) heading east into node j (no outline of ours: netconvert builds the
  // lanes whole); b leaves j from `b_start`. The connection's shape, a file's connecting road,
  // starts and ends off the lanes' ends: it is cut at its point nearest each end and joined on
  // to it, the points before the cut left out; where that point lies behind a's end, the
  // shape is cut where it comes abreast of it instead.
  struct Case {
    std::string name;
    std::vector<core::Point3> a, b, shape;
    std::string pinned;
  };
  const std::vector<core::Point3> east{{0, 0, 0}, {10, 0, 0}};
  const std::vector<core::Point3> north{{12, 2, 0}, {12, 30, 0}};
  const Case cases[] = {
      {"running 0.15 m on along the lane it enters: no hook back at its end", east, north,
       {{10, 0, 0}, {11.5, 0.4, 0}, {12, 1.4, 0}, {12, 2.15, 0}},
       "10.000,0.000,0.000 11.500,0.400,0.000 12.000,1.400,0.000 12.000,2.000,0.000"},
      {"starting 1.5 m back beside the lane it leaves, ending 0.4 m short of the lane it enters",
       east, north, {{8.5, 0.6, 0}, {10.5, 0.6, 0}, {12, 1.2, 0}, {12, 1.6, 0}},
       "10.000,0.000,0.000 10.000,0.600,0.000 10.500,0.600,0.000 12.000,1.200,0.000 "
       "12.000,1.600,0.000 12.000,2.000,0.000"},
      // A U-turn whose shape starts 0.1 m behind a's end and beside it: the point nearest a's
      // end lies behind it, so the shape is cut abreast of it, never starting behind the lane's
      // end. a bends on its way, so only its last step tells the way it ends in.
      {"a U-turn starting behind and beside its lane's end",
       {{3, -7, 0}, {5, 0, 0}, {10, 0, 0}}, {{10, 3.2, 0}, {-20, 3.2, 0}},
       {{9.9, 0.3, 0}, {11, 0.6, 0}, {11.8, 1.6, 0}, {11, 2.9, 0}, {10.1, 3.2, 0}},
       "10.000,0.000,0.000 10.000,0.327,0.000 11.000,0.600,0.000 11.800,1.600,0.000 "
       "11.000,2.900,0.000 10.100,3.200,0.000 10.000,3.200,0.000"},
      // A tight U-turn, b starting 1 m beside a's end and heading back, whose shape starts and
      // ends 0.5 m back along both lanes: pinned at both ends at once.
      {"a tight U-turn starting and ending back along its lanes", east,
       {{10, 1, 0}, {-20, 1, 0}},
       {{9.5, 0, 0}, {11, 0, 0}, {11.5, 0.5, 0}, {11, 1, 0}, {9.5, 1, 0}},
       "10.000,0.000,0.000 11.000,0.000,0.000 11.500,0.500,0.000 11.000,1.000,0.000 "
       "10.000,1.000,0.000"},
      // A shape starting 3 m on past a's end, heading back beside it: left unpinned, a car
      // would jump 3 m; joined straight on, it would turn back at its start.
      {"starting ahead of its lane's end and heading back past it", east, north,
       {{13, 0.5, 0}, {9.5, 0.5, 0}, {9, 1.2, 0}, {9.5, 1.7, 0}, {12, 1.7, 0}, {12, 3, 0}},
       "10.000,0.000,0.000 10.000,0.500,0.000 9.500,0.500,0.000 9.000,1.200,0.000 "
       "9.500,1.700,0.000 12.000,1.700,0.000 12.000,2.000,0.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const core::Map map;
    SumoNetwork network(map);
    for (const char* node : {"w", "j", "n"}) network.nodes.emplace(node, SumoNode{});
    network.edges.push_back(edge("a", "w", "j", c.a));
    network.edges.push_back(edge("b", "j", "n", c.b));
    const ConnectionKey key{0, 0, 1, 0};
    network.connections[key].via_shape = core::Polyline3{c.shape};
    ASSERT_TRUE(meet_connection_ends(network).ok());
    const core::Polyline3& shape = *network.connections.at(key).via_shape;
    EXPECT_EQ(sumo_shape_text(shape), c.pinned);
    EXPECT_LE(core::distance(shape.points.front(), c.a.back()), 0.01);
    EXPECT_LE(core::distance(shape.points.back(), c.b.front()), 0.01);
    const auto turn = core::sharpest_line_turn(shape.points, 0.1);
    EXPECT_LE(turn ? turn->angle : 0.0, kShapeTurnsBack);
  }
}

TEST(SumoConnectionEnds, ALineCrossingAnOutlineTwiceInOneStepIsCutAtTheCrossingNearerItsNode) {
  // One 20 m step east through a box from x = 5 to 15: netconvert ends the line where it first
  // crosses the outline (x = 5) and starts it where it last does (x = 15); 15 m off either way.
  const std::vector<core::Point3> box{{5, -3, 0}, {15, -3, 0}, {15, 3, 0}, {5, 3, 0}};
  const core::Polyline3 line{{{0, 0, 0}, {20, 0, 0}}};
  for (const bool at_end : {true, false}) {
    const auto cut = outline_cut(line, box, at_end);
    ASSERT_TRUE(cut.has_value()) << at_end;
    EXPECT_NEAR(*cut, 15, 1e-9) << at_end;
  }
}

TEST(SumoConnectionEnds, LanesBuiltFarShortAtAnOutlineAreNamed) {
  // a runs east from x = 0 to `length` into node j, whose outline crosses it `cut` before its
  // end: named where the cut takes some 3 m and 5 % of the lane off it (within half a metre of
  // that, how near the export tells what netconvert builds).
  struct Case {
    double length;
    double cut;
    bool named;
  };
  for (const Case c : {Case{11.2, 4.5, true}, Case{11.2, 2.6, true}, Case{11.2, 2.4, false},
                       Case{100, 4.4, false}, Case{100, 5.5, true}}) {
    const core::Map map;
    SumoNetwork network(map);
    network.nodes.emplace("w", SumoNode{});
    SumoNode j;
    const double x = c.length - c.cut;
    j.shape.points = {{x, -3, 0}, {c.length + 5, -3, 0}, {c.length + 5, 3, 0}, {x, 3, 0}};
    network.nodes.emplace("j", j);
    network.edges.push_back(edge("a", "w", "j", {{0, 0, 0}, {c.length, 0, 0}}));
    network.edges[0].lanes[0].lane = core::LaneId("lane/a/1");
    EXPECT_NEAR(node_cut(network, LaneSlot{0, 0}, true), c.cut, 1e-9);
    EXPECT_EQ(node_cut(network, LaneSlot{0, 0}, false), 0);
    const auto said = node_cut_sentences(built_lanes(network));
    if (!c.named) {
      EXPECT_TRUE(said.empty()) << c.length << " " << c.cut;
      continue;
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(support::format(
                  "along 1 lane, where a junction's connecting road lies over a road it joins, a "
                  "joint's roads lie over one another or a lane folds back near its end as the "
                  "file has it, so it is built that much short: lane/a/1 ({:.1} m of {:.1} m)",
                  c.cut, c.length)),
              std::string::npos)
        << said[0];
  }
}

TEST(SumoConnectionEnds, ALaneDrawnOnToAnOutlineBeyondItsEndIsNamedAsBuiltLonger) {
  // a runs east from x = 0 to 11.2 into node j, whose outline starts `beyond` past its end:
  // netconvert draws it on to the outline. It is named, as built longer, where that takes it
  // some 3 m and 5 % past its length, and never as folding: its line runs on.
  for (const double beyond : {4.0, 2.0}) {
    const core::Map map;
    SumoNetwork network(map);
    network.nodes.emplace("w", SumoNode{});
    SumoNode j;
    const double x = 11.2 + beyond;
    j.shape.points = {{x, -3, 0}, {x + 5, -3, 0}, {x + 5, 3, 0}, {x, 3, 0}};
    network.nodes.emplace("j", j);
    network.edges.push_back(edge("a", "w", "j", {{0, 0, 0}, {11.2, 0, 0}}));
    network.edges[0].lanes[0].lane = core::LaneId("lane/a/1");
    const auto built = built_lanes(network);
    EXPECT_EQ(lane_fold_sentences(built), std::vector<std::string>{});
    const auto said = node_cut_sentences(built);
    if (beyond < 3) {
      EXPECT_TRUE(said.empty()) << said[0];
      continue;
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0],
              "netconvert draws a lane whose line stops short of its node's outline on to it, "
              "and the outlines lie some 3 m and 5 % of its length or more beyond the ends of 1 "
              "lane, so it is built that much longer: lane/a/1 (11.2 m built as 15.2 m)");
  }
}

}  // namespace
}  // namespace korvane::sumo
