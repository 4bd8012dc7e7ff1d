// The outlines the node file gives junctions' nodes and every other node (dead ends, joints,
// rings' own nodes), and the edges cut where a lane passes over such an outline away from its
// own end.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/rings.hpp"
#include "sumo/connection_ends.hpp"
#include "sumo/files/sumo_xml.hpp"
#include "sumo/joint_shapes.hpp"
#include "sumo/node_passes.hpp"
#include "sumo/node_shapes.hpp"
#include "sumo/polyline_measures.hpp"
#include "sumo/simple_outline.hpp"

namespace korvane::sumo {
namespace {

struct LaneLine {
  std::vector<core::Point3> points;
  double width = 3;
};

// Nodes and edges entered by hand: each edge's lanes in index order, its shape its first
// lane's, its road forward from its first lane's start to its end.
struct Net {
  core::Map map;
  SumoNetwork network{map};

  void junction(const std::string& id, core::Point3 at) {
    network.nodes.emplace(id, SumoNode{core::JunctionId("junction/" + id), at,
                                       SumoNode::Kind::Plain, false});
  }
  void node(const std::string& id, core::Point3 at, SumoNode::Kind kind) {
    network.nodes.emplace(id, SumoNode{std::nullopt, at, kind, false});
  }
  void edge(const std::string& id, const std::string& from, const std::string& to,
            const std::vector<LaneLine>& lanes) {
    SumoEdge edge;
    edge.id = id;
    edge.from = from;
    edge.to = to;
    for (const LaneLine& line : lanes) {
      SumoLane lane;
      lane.shape.points = line.points;
      lane.width = line.width;
      edge.lanes.push_back(lane);
    }
    edge.shape = edge.lanes.front().shape;
    core::Road road;
    road.id = core::RoadId("road/" + id);
    road.reference_line =
        core::Curve{core::Line3{edge.shape.points.front(), edge.shape.points.back()}};
    edge.road = road.id;
    map.roads.insert(edge.road, std::move(road));
    network.edges.push_back(std::move(edge));
  }
  // An edge of road `road` (made at its first edge: one section, its reference line from the
  // edge's first point to its last) in `direction`.
  void road_edge(const std::string& id, const std::string& from, const std::string& to,
                 const std::string& road, core::Direction direction,
                 const std::vector<LaneLine>& lanes) {
    edge(id, from, to, lanes);
    SumoEdge& added = network.edges.back();
    added.road = core::RoadId("road/" + road);
    added.direction = direction;
    if (map.roads.get(added.road) != nullptr) return;
    core::Road made;
    made.id = added.road;
    made.reference_line =
        core::Curve{core::Line3{added.shape.points.front(), added.shape.points.back()}};
    made.sections.emplace_back();
    map.roads.insert(added.road, std::move(made));
  }
  std::string shape(const std::string& node) const {
    return sumo_shape_text(network.nodes.at(node).shape);
  }
};

TEST(SumoNodeShapes, AJunctionsOutlineRunsRoundItsMouthsSetIntoTheirRoads) {
  // Two lanes 3.5 m wide (z = 1) end at x = 8 heading east; one 3 m lane (z = 2) leaves at
  // x = 12: each mouth 5 cm into its road, the junction on its left, in turn round the node.
  Net net;
  net.junction("j", {10, 0, 0});
  net.node("w", {-20, 0, 0}, SumoNode::Kind::DeadEnd);
  net.node("e", {40, 0, 0}, SumoNode::Kind::DeadEnd);
  net.edge("a", "w", "j", {{{{-20, -1.75, 1}, {8, -1.75, 1}}, 3.5},
                          {{{-20, 1.75, 1}, {8, 1.75, 1}}, 3.5}});
  net.edge("b", "j", "e", {{{{12, 0, 2}, {40, 0, 2}}}});
  shape_nodes(net.network);
  EXPECT_EQ(net.shape("j"),
            "12.050,-1.500,2.000 12.050,1.500,2.000 7.950,3.500,1.000 7.950,-3.500,1.000");
  // The dead ends are given theirs with the other nodes that stand for no junction.
  EXPECT_EQ(net.shape("w"), "");
  EXPECT_EQ(net.shape("e"), "");

  // A junction with one mouth has no outline to give.
  Net lone;
  lone.junction("j", {10, 0, 0});
  lone.node("w", {-20, 0, 0}, SumoNode::Kind::DeadEnd);
  lone.edge("a", "w", "j", {{{{-20, 0, 0}, {8, 0, 0}}}});
  shape_nodes(lone.network);
  EXPECT_EQ(lone.shape("j"), "");
}

TEST(SumoNodeShapes, WhereMouthsOverlapTheOutlineTakesTheFarthestAboutTheirMiddle) {
  // West and east mouths 8 m and 4 m wide, and a 10 m sidewalk-like mouth from the north at
  // y = 3 that reaches past the west mouth's line: joined in turn, the sides would cross.
  Net net;
  net.junction("j", {0, 0, 0});
  for (const char* id : {"w", "e", "n"}) net.node(id, {0, 50, 0}, SumoNode::Kind::DeadEnd);
  net.edge("west", "w", "j", {{{{-30, 0, 0}, {-5, 0, 0}}, 8}});
  net.edge("east", "e", "j", {{{{30, 0, 0}, {5, 0, 0}}, 4}});
  net.edge("north", "n", "j", {{{{-4, 30, 0}, {-4, 3, 0}}, 10}});
  shape_nodes(net.network);
  const auto& ring = net.network.nodes.at("j").shape.points;
  // Anticlockwise and simple; each mouth's corners on or within it.
  EXPECT_GT(core::ring_signed_area(ring), 0);
  // About the corners' middle (-1.33, 1.02): the east mouth, a straight side to the north
  // mouth, along it until the west mouth's end lies farther, down the west mouth to where the
  // north one crosses it, out along the north one, back in to the west mouth on the same
  // bearing, down it, and a straight side back.
  EXPECT_EQ(net.shape("j"),
            "5.050,-2.000,0.000 5.050,2.000,0.000 1.000,3.050,0.000 -3.866,3.050,0.000 "
            "-5.050,4.000,0.000 -5.050,3.050,0.000 -9.000,3.050,0.000 -5.050,2.002,0.000 "
            "-5.050,-4.000,0.000");
}

TEST(SumoJointShapes, ADeadEndIsAStripAcrossItsMouth) {
  // The lane ends 3 m right of the node, square to its road or jogging 1 m across in its last
  // metre (where netconvert's own border, through the node square to the lane, would end it
  // 2 m early): either way the dead end's outline is a strip across its mouth, from 5 cm into
  // the road to 5 cm past the lane's end, and no junction's node is given one here.
  for (const bool jogs : {false, true}) {
    Net net;
    net.node("d", {0, 0, 0}, SumoNode::Kind::DeadEnd);
    net.node("s", {-20, -4, 0}, SumoNode::Kind::DeadEnd);
    net.junction("j", {-30, -4, 0});
    std::vector<core::Point3> lane{{-20, -4, 0}, {-1, -4, 0}};
    if (jogs) lane.push_back({-0.1, -3, 0});
    lane.push_back({0, jogs ? -3.0 : -4.0, 0});
    net.edge("x", "s", "d", {{lane}});
    net.edge("y", "j", "s", {{{{-30, -4, 0}, {-20, -4, 0}}}});
    shape_joints(net.network);
    EXPECT_EQ(net.shape("d"), jogs ? "-0.050,-1.500,0.000 -0.050,-4.500,0.000 "
                                     "0.050,-4.500,0.000 0.050,-1.500,0.000"
                                   : "-0.050,-2.500,0.000 -0.050,-5.500,0.000 "
                                     "0.050,-5.500,0.000 0.050,-2.500,0.000")
        << jogs;
    EXPECT_EQ(net.shape("j"), "");
  }
}

TEST(SumoJointShapes, AJointWhoseRoadsOverlapIsTheBoxOfItsMouthsHoweverDeep) {
  // Road a's 7 m of lanes end at x = 0 heading east; road b's start 3 m behind, at x = -3, as
  // a file whose roads overlap at their joint has them: the strips across the two mouths face
  // away from each other, the node lies in neither, and their hull reaches back behind a's
  // mouth. The joint's own outline is the box that holds both mouths, 2.9 m deep (how much it
  // cuts off the lanes decides whether it is written: shape_joints).
  const std::vector<std::vector<Mouth>> places{
      {Mouth{{-0.05, 3.5, 0}, {-0.05, -3.5, 0}}},
      {Mouth{{-2.95, -3.5, 0}, {-2.95, 3.5, 0}}}};
  const std::vector<core::Point3> ring = joint_outline(places, {-1.5, 0, 0});
  EXPECT_EQ(sumo_shape_text(core::Polyline3{ring}),
            "-2.950,3.500,0.000 -2.950,-3.500,0.000 -0.050,-3.500,0.000 -0.050,3.500,0.000");
  EXPECT_NEAR(std::fabs(core::ring_signed_area(ring)), 7 * 2.9, 1e-9);
}

TEST(SumoJointShapes, AJointWhoseOwnOutlineCutsALaneGetsOneThatKeepsItWhole) {
  // Road a's lane, 3.5 m wide, ends at x = 0 heading east; road b's starts beside it, 3 m back,
  // at x = -3, as a file whose roads overlap at their joint has them. The box of their mouths
  // would cut a's lane 2.95 m before its end: the outline written cuts neither lane by more
  // than half a metre.
  Net net;
  net.node("w", {-30, 0, 0}, SumoNode::Kind::DeadEnd);
  net.node("n", {-1.5, 1.75, 0}, SumoNode::Kind::Plain);
  net.node("e", {30, 3.5, 0}, SumoNode::Kind::DeadEnd);
  net.road_edge("a", "w", "n", "a", core::Direction::Forward,
                {{{{-30, 0, 0}, {0, 0, 0}}, 3.5}});
  net.road_edge("b", "n", "e", "b", core::Direction::Forward,
                {{{{-3, 3.5, 0}, {30, 3.5, 0}}, 3.5}});
  shape_joints(net.network);
  const auto& ring = net.network.nodes.at("n").shape.points;
  ASSERT_GE(ring.size(), 3U);
  for (const SumoEdge& edge : net.network.edges) {
    const bool at_end = edge.to == "n";
    const auto cut = outline_cut(edge.lanes[0].shape, ring, at_end);
    ASSERT_TRUE(cut.has_value()) << edge.id;
    EXPECT_LE(*cut, 0.5) << edge.id;
  }
}

TEST(SumoJointShapes, ARingsOwnNodeIsAStripAcrossEachOfItsEndsTakenTogether) {
  // A square ring road, a 3.5 m lane each way, starting east from the node and ending south
  // into it: left to netconvert, the node would reach 3.5 m out along both ends. Its outline is
  // a strip across each end's mouths, 5 cm either side, the two making a cross about the node.
  // Its end brought back 10 m beside its start instead, the node lies in neither strip, nor
  // does their corners' middle, and the strips' hull would reach back 7 m along each lane
  // beside them, and so would the box of the mouths: the strips are joined by a bar 10 cm
  // wide from each strip's middle to the middle of both, between the lanes, which cross the
  // outline 5 cm from their ends only.
  for (const double beside : {0.0, 10.0}) {
    Net net;
    net.node("n", {0, 0, 0}, SumoNode::Kind::Plain);
    net.road_edge("r.fwd", "n", "n", "r", core::Direction::Forward,
                  {{{{0, -1.75, 0}, {20, -1.75, 0}, {20, 20, 0}, {beside - 1.75, 20, 0},
                     {beside - 1.75, 0, 0}}, 3.5}});
    net.road_edge("r.bwd", "n", "n", "r", core::Direction::Backward,
                  {{{{beside + 1.75, 0, 0}, {beside + 1.75, 18, 0}, {18, 18, 0}, {18, 1.75, 0},
                     {0, 1.75, 0}}, 3.5}});
    shape_joints(net.network);
    const auto& ring = net.network.nodes.at("n").shape.points;
    if (beside > 0) {
      EXPECT_EQ(net.shape("n"),
                "5.000,-0.050,0.000 6.500,-0.050,0.000 13.500,-0.050,0.000 "
                "13.500,0.050,0.000 10.000,0.050,0.000 5.000,0.050,0.000 0.000,0.050,0.000 "
                "0.050,3.500,0.000 -0.050,3.500,0.000 -0.050,-3.500,0.000 0.050,-3.500,0.000 "
                "0.000,-0.050,0.000");
      for (const SumoEdge& edge : net.network.edges) {
        // netconvert ends each lane's last piece (a ring is cut into pieces) where it first
        // crosses the outline: 5 cm from its end, its last straight met nowhere else.
        const auto& line = edge.lanes[0].shape.points;
        const core::Polyline3 last{{line[line.size() - 2], line.back()}};
        EXPECT_EQ(outline_cut(last, ring, true), 0.0) << edge.id;
      }
      continue;
    }
    EXPECT_EQ(net.shape("n"),
              "-3.500,-0.050,0.000 -0.050,-0.050,0.000 -0.050,-3.500,0.000 "
              "0.050,-3.500,0.000 0.050,-0.050,0.000 3.500,-0.050,0.000 3.500,0.050,0.000 "
              "0.050,0.050,0.000 0.050,3.500,0.000 -0.050,3.500,0.000 -0.050,0.050,0.000 "
              "-3.500,0.050,0.000");
    EXPECT_NEAR(core::ring_signed_area(ring), 2 * 7 * 0.1 - 0.01, 1e-9);
  }
}

TEST(SumoNodeShapes, AnEdgeWhoseLanePassesOverAJunctionsOutlineIsCut) {
  // Mouths west (x = -10), east (x = 10) and south (y = -10, the edge p's own); p comes down
  // x = 5 across the junction's outline, far from every mouth and the borders netconvert
  // would draw on past them, and round to end at its mouth. netconvert would cut p's lane
  // where it first crosses the outline: p is cut between.
  Net net;
  net.junction("j", {0, 0, 0});
  for (const char* id : {"w", "e", "top"}) net.node(id, {0, 60, 0}, SumoNode::Kind::DeadEnd);
  net.edge("w", "w", "j", {{{{-40, 0, 0}, {-10, 0, 0}}}});
  net.edge("e", "j", "e", {{{{10, 0, 0}, {40, 0, 0}}}});
  net.edge("p", "top", "j",
           {{{{5, 20, 0}, {5, -40, 0}, {-15, -40, 0}, {-15, -25, 0}, {0, -25, 0}, {0, -10, 0}}}});
  shape_nodes(net.network);
  const SumoEdge& p = net.network.edges[2];
  const NodeOutlines outlines = node_outlines(net.network);
  // The junction's outline is its own, side by side, and no border is drawn on past p's end.
  const NodeOutline& own = outlines.at("j");
  EXPECT_TRUE(own.own);
  const std::size_t sides = net.network.nodes.at("j").shape.points.size();
  EXPECT_EQ(own.ends.size(), 2 * sides);
  EXPECT_EQ(edge_ends(outlines, p).to.ends.size(), 2 * sides);
  const double length = plan_length(p.shape);
  const auto cut = node_pass_cuts(p, {{0.0, length}}, edge_ends(outlines, p));
  ASSERT_EQ(cut.size(), 2u);
  // Midway between where the lane crosses the outline's side from the south mouth to the
  // east one (5, -6.55), 26.5 m along, and where it leaves its own mouth.
  EXPECT_NEAR(cut[0].second, (26.55 + length) / 2, 0.3);
}

TEST(SumoNodeShapes, WhereNeitherTheMouthsInTurnNorAStarMakeAnOutlineItIsTheirHull) {
  // Three roads lying across one another: s, 5 m wide, leaves southwards from (-4, 0); n, 4 m
  // wide, comes in from the north-west to (-3, 6); e, 3 m wide, leaves eastwards from (-4, -6).
  // Joined in turn round the node their mouths cross, and no star about their middle reaches
  // them all: the outline is the mouths' hull.
  Net net;
  net.junction("j", {0, 0, 0});
  for (const char* id : {"south", "north", "east"}) {
    net.node(id, {0, 50, 0}, SumoNode::Kind::DeadEnd);
  }
  net.edge("s", "j", "south", {{{{-4, 0, 0}, {-4, -30, 0}}, 5}});
  net.edge("n", "north", "j", {{{{-23, 26, 0}, {-3, 6, 0}}, 4}});
  net.edge("e", "j", "east", {{{{-4, -6, 0}, {26, -6, 0}}, 3}});
  shape_nodes(net.network);
  EXPECT_EQ(net.shape("j"), "-6.500,-0.050,0.000 -3.950,-7.500,0.000 -1.500,-0.050,0.000 "
                            "-1.621,7.450,0.000 -4.450,4.621,0.000");
}

TEST(SumoNodeShapes, AnOutlineIsKeptSimpleOrMadeItsHull) {
  using Ring = std::vector<core::Point3>;
  struct Case {
    std::string name;
    Ring ring;
    bool simple;
    Ring kept;
  };
  const Ring square{{0, 0, 1}, {4, 0, 2}, {4, 4, 3}, {0, 4, 4}};
  const std::vector<Case> cases = {
      {"a square", square, true, square},
      // Its sides cross: the hull of its points, each keeping its height.
      {"a bow-tie", {{0, 0, 1}, {4, 4, 2}, {4, 0, 3}, {0, 4, 4}}, false,
       {{0, 0, 1}, {4, 0, 3}, {4, 4, 2}, {0, 4, 4}}},
      // Its closing side, from the last corner back to the first, crosses the second side.
      {"a bow-tie closed across", {{0, 0, 1}, {4, 0, 2}, {0, 4, 3}, {6, 6, 4}}, false,
       {{0, 0, 1}, {4, 0, 2}, {6, 6, 4}, {0, 4, 3}}},
      // Out along the bottom side past the corner and back to it: the spike is dropped.
      {"a spike", {{0, 0, 1}, {6, 0, 5}, {4, 0, 2}, {4, 4, 3}, {0, 4, 4}}, false, square},
      // A corner written twice, 2 mm apart, which the millimetres the file writes could make
      // one: dropped.
      {"a repeated corner", {{0, 0, 1}, {4, 0, 2}, {4.002, 0, 9}, {4, 4, 3}, {0, 4, 4}}, false,
       square},
      // A corner 3 mm off a side, coming back along it: a spike too, its tip dropped.
      {"a corner beside a side", {{0, 0, 1}, {4, 0, 2}, {2, 0.003, 3}, {0, 4, 4}}, false,
       {{0, 0, 1}, {2, 0.003, 3}, {0, 4, 4}}},
      // On one line: no outline at all.
      {"points on one line", {{0, 0, 1}, {4, 0, 2}, {2, 0, 3}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(simple_ring(c.ring), c.simple);
    EXPECT_EQ(simple_outline(c.ring), c.kept);
  }
}

}  // namespace
}  // namespace korvane::sumo
