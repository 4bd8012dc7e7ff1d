// SUMO edges, lanes and nodes: one edge per road section and direction, lanes in SUMO order
// with their widths, speeds, permissions and lane-change blocks, and the nodes at their ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <tuple>
#include <string>
#include <vector>

#include "fixtures/descriptions.hpp"
#include "fixtures/junctions.hpp"
#include "sumo/edges.hpp"
#include "sumo/export/build_sumo_export.hpp"
#include "sumo/files/sumo_xml.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/nodes.hpp"
#include "sumo/sumo_maps.hpp"
#include "sumo/warnings/sumo_warnings.hpp"
#include "sumo/written_lanes.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
using core::Direction;
using core::LaneType;
using core::LineStyle;
namespace fx = core::fixtures;

core::LaneSpec lane_spec(Direction direction, LaneType type = LaneType::Driving) {
  return fx::lane(direction, std::nullopt, 3.5, type);
}

TEST(SumoEdges, ATwoWayRoadGivesTwoEdgesBetweenDeadEnds) {
  const core::Map map = generated(fx::one_road());
  const SumoNetwork network = built_network(map);
  EXPECT_EQ(edge_ids(network), (std::vector<std::string>{"main.fwd", "main.bwd"}));
  const SumoEdge& fwd = network.edges[0];
  const SumoEdge& bwd = network.edges[1];
  EXPECT_EQ(fwd.from, "n_main_start");
  EXPECT_EQ(fwd.to, "n_main_end");
  EXPECT_EQ(bwd.from, "n_main_end");
  EXPECT_EQ(bwd.to, "n_main_start");
  // Each dead end's outline is a strip across the road's end, 5 cm into the road and as far
  // past its end.
  const SumoNode& start = network.nodes.at("n_main_start");
  EXPECT_EQ(start.position, (core::Point3{0, 0, 0}));
  EXPECT_EQ(start.kind, SumoNode::Kind::DeadEnd);
  EXPECT_EQ(sumo_shape_text(start.shape),
            "0.050,-3.500,0.000 0.050,3.500,0.000 -0.050,3.500,0.000 -0.050,-3.500,0.000");
  EXPECT_EQ(network.nodes.at("n_main_end").position, (core::Point3{100, 0, 0}));
  EXPECT_EQ(sumo_shape_text(network.nodes.at("n_main_end").shape),
            "99.950,3.500,0.000 99.950,-3.500,0.000 100.050,-3.500,0.000 100.050,3.500,0.000");

  ASSERT_EQ(fwd.lanes.size(), 1u);
  const SumoLane& lane = fwd.lanes[0];
  EXPECT_EQ(lane.lane, core::LaneId("lane/main/1"));
  EXPECT_EQ(lane.width, 3.5);
  EXPECT_EQ(lane.speed, std::nullopt);
  EXPECT_EQ(lane.permission, (LanePermission{LanePermission::Kind::Disallow, "pedestrian"}));
  EXPECT_EQ(lane.shape.points.front(), (core::Point3{0, -1.75, 0}));
  EXPECT_EQ(lane.shape.points.back(), (core::Point3{100, -1.75, 0}));
  EXPECT_EQ(fwd.shape, lane.shape);  // one lane: its own midpoints
  EXPECT_EQ(bwd.lanes[0].shape.points.front(), (core::Point3{100, 1.75, 0}));
  EXPECT_EQ(fwd.speed, 13.89);
  EXPECT_EQ(fwd.priority, 5);
  EXPECT_EQ(fwd.name, "main");
  EXPECT_EQ(fwd.road, core::RoadId("road/main"));
  EXPECT_EQ(bwd.direction, Direction::Backward);
  EXPECT_EQ(network.lane_slots.at(core::LaneId("lane/main/1")), (LaneSlot{0, 0}));
  EXPECT_EQ(network.lane_slots.at(core::LaneId("lane/main/0")), (LaneSlot{1, 0}));
}

TEST(SumoEdges, SectionsGiveEdgesOnlyWhereTheyHaveWrittenLanes) {
  core::MapDescription description = fx::empty_description();
  fx::add_road(description,
               fx::sectioned_road({core::SectionSpec{fx::two_way(), 0},
                                   core::SectionSpec{{lane_spec(Direction::Forward)}, 40},
                                   core::SectionSpec{{lane_spec(Direction::Forward,
                                                                LaneType::Parking)},
                                                     70}},
                                  "main"));
  const core::Map network_map = generated(std::move(description));
  const SumoNetwork network = built_network(network_map);
  EXPECT_EQ(edge_ids(network),
            (std::vector<std::string>{"main.0.fwd", "main.0.bwd", "main.1.fwd"}));
  EXPECT_EQ(node_ids(network),
            (std::vector<std::string>{"n_main_s1", "n_main_s2", "n_main_start"}));
  // A strip across each section's end, the two taken together.
  EXPECT_EQ(network.nodes.at("n_main_s1").position, (core::Point3{40, 0, 0}));
  EXPECT_EQ(network.nodes.at("n_main_s1").kind, SumoNode::Kind::Plain);
  EXPECT_EQ(sumo_shape_text(network.nodes.at("n_main_s1").shape),
            "39.950,-3.500,0.000 40.050,-3.500,0.000 40.050,0.000,0.000 40.050,3.500,0.000 "
            "39.950,3.500,0.000 39.950,0.000,0.000");
  EXPECT_EQ(network.edges[2].from, "n_main_s1");
  EXPECT_EQ(network.edges[2].to, "n_main_s2");
  EXPECT_EQ(network.edges[2].section, 1u);
}

// A lane section shorter than the joint tolerance (a file's leftover where the lane count
// changes) makes no edge and no node: the section before it runs on over it (at the road's
// start, or for a direction the section before has no edge of, the one after it), and each of
// its lanes is written as that edge's lane nearest it, a right-of-way rule on it deciding that
// edge's priority. Its lanes of a direction no neighbouring edge carries are left out. Each is
// noted.
TEST(SumoEdges, ASectionShorterThanTheJointToleranceIsMergedIntoItsNeighbour) {
  const auto forward = [] { return lane_spec(Direction::Forward); };
  const auto backward = [] { return lane_spec(Direction::Backward); };
  core::MapDescription description = fx::empty_description();
  fx::add_road(description,
               fx::sectioned_road({core::SectionSpec{{backward(), forward()}, 0},
                                   core::SectionSpec{{backward(), forward(), forward()}, 40},
                                   core::SectionSpec{{backward(), forward()}, 40.0005}},
                                  "main"));
  fx::add_road(description,
               fx::sectioned_road({core::SectionSpec{{backward(), forward()}, 0},
                                   core::SectionSpec{{forward()}, 0.0004},
                                   core::SectionSpec{{forward(), forward()}, 50}},
                                  "lead"));
  fx::add_road(description,
               fx::sectioned_road({core::SectionSpec{{forward()}, 0},
                                   core::SectionSpec{{backward(), forward()}, 40},
                                   core::SectionSpec{{backward(), forward()}, 40.0005}},
                                  "turn"));
  core::Map map = generated(std::move(description));
  // turn's short section: lane 1 backward, lane 2 forward.
  map.rules.push_back(core::RightOfWayRule{{core::LaneId("lane/turn/2")},
                                           {core::LaneId("lane/turn/1")}, std::nullopt});
  const SumoNetwork network = built_network(map);
  EXPECT_EQ(edge_ids(network), (std::vector<std::string>{"main.0.fwd", "main.0.bwd",
                                                          "main.2.fwd", "main.2.bwd",
                                                          "lead.1.fwd", "lead.2.fwd",
                                                          "turn.0.fwd", "turn.2.fwd",
                                                          "turn.2.bwd"}));
  const SumoEdge& main_fwd = *edge_named(network, "main.0.fwd");
  EXPECT_EQ(main_fwd.to, "n_main_s2");
  EXPECT_EQ(edge_named(network, "main.2.fwd")->from, "n_main_s2");
  EXPECT_EQ(edge_named(network, "main.0.bwd")->from, "n_main_s2");
  EXPECT_EQ(edge_named(network, "lead.1.fwd")->from, "n_lead_start");
  EXPECT_FALSE(network.nodes.contains("n_main_s1"));
  EXPECT_FALSE(network.nodes.contains("n_lead_s1"));
  EXPECT_EQ(check_invariants(network), std::vector<std::string>{});

  // main's short section: lanes 2 (backward), 3 and 4 (forward, 3 the outer one at -5.25 m).
  const auto slot = [&](const char* lane) { return network.lane_slots.at(core::LaneId(lane)); };
  const std::uint64_t fwd = edge_index(network, "main.0.fwd");
  const std::uint64_t bwd = edge_index(network, "main.0.bwd");
  EXPECT_EQ(slot("lane/main/2"), (LaneSlot{bwd, 0}));
  EXPECT_EQ(slot("lane/main/3"), (LaneSlot{fwd, 0}));
  EXPECT_EQ(slot("lane/main/4"), (LaneSlot{fwd, 0}));
  std::vector<core::LaneId> merged = main_fwd.lanes[0].merged;
  std::sort(merged.begin(), merged.end());
  EXPECT_EQ(merged,
            (std::vector<core::LaneId>{core::LaneId("lane/main/3"), core::LaneId("lane/main/4")}));
  // lead's short first section: its forward lane goes to lead.1.fwd; its backward lane has no
  // edge beside it.
  EXPECT_EQ(slot("lane/lead/1"), (LaneSlot{edge_index(network, "lead.1.fwd"), 0}));
  EXPECT_FALSE(network.lane_slots.contains(core::LaneId("lane/lead/0")));
  // turn's short section: its backward lane goes to the section after it, the one before
  // having no backward edge; the rule on its lanes raises and lowers their edges' priority.
  EXPECT_EQ(slot("lane/turn/1"), (LaneSlot{edge_index(network, "turn.2.bwd"), 0}));
  EXPECT_EQ(slot("lane/turn/2"), (LaneSlot{edge_index(network, "turn.0.fwd"), 0}));
  EXPECT_EQ(edge_named(network, "turn.0.fwd")->priority, 6);
  EXPECT_EQ(edge_named(network, "turn.2.bwd")->priority, 4);
  EXPECT_EQ(edge_named(network, "turn.2.fwd")->priority, 5);

  std::vector<std::tuple<EdgeNote::Kind, std::string, std::uint64_t, std::size_t, std::string>>
      notes;
  for (const EdgeNote& note : network.edge_notes) {
    notes.emplace_back(note.kind, note.road.str(), note.section, note.lanes.size(), note.edge);
  }
  using K = EdgeNote::Kind;
  EXPECT_EQ(notes, (decltype(notes){{K::Merged, "road/main", 1, 2, "main.0.fwd"},
                                    {K::Merged, "road/main", 1, 1, "main.0.bwd"},
                                    {K::Merged, "road/lead", 0, 1, "lead.1.fwd"},
                                    {K::NoCarrier, "road/lead", 0, 1, ""},
                                    {K::Merged, "road/turn", 1, 1, "turn.0.fwd"},
                                    {K::Merged, "road/turn", 1, 1, "turn.2.bwd"}}));
  EXPECT_EQ(network.edge_notes[0].station, 40);
  EXPECT_EQ(network.edge_notes[0].end, 40.0005);
}

// A lane whose centre line is one point, as the kernel cannot follow it.
void collapse(core::Map& map, const char* lane) {
  map.lanes.get_mut(core::LaneId(lane))->centerline =
      core::Curve{core::Polyline3{{{50, -1.75, 0}, {50, -1.75, 0}}}};
}

// An edge the geometry kernel cannot make (here a lane whose centre line is one point) is left
// out and noted with the kernel's sentence; the rest of the network is built.
TEST(SumoEdges, AnEdgeTheKernelCannotMakeIsLeftOutAndTheRestBuilt) {
  core::Map map = generated(fx::one_road());
  collapse(map, "lane/main/1");
  const SumoNetwork network = built_network(map);
  EXPECT_EQ(edge_ids(network), (std::vector<std::string>{"main.bwd"}));
  ASSERT_EQ(network.edge_notes.size(), 1u);
  const EdgeNote& note = network.edge_notes[0];
  EXPECT_EQ(note.kind, EdgeNote::Kind::LeftOut);
  EXPECT_EQ(note.lanes, (std::vector<core::LaneId>{core::LaneId("lane/main/1")}));
  EXPECT_EQ(note.error.message(), "a zero-length vector does not define a direction");
  EXPECT_FALSE(network.lane_slots.contains(core::LaneId("lane/main/1")));
  EXPECT_EQ(check_invariants(network), std::vector<std::string>{});
  const std::vector<std::string> warnings = collect_sumo_warnings(map);
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "the SUMO edge of lane/main/1 on road/main from station 0 to 100 cannot "
                      "be made, so it is left out and the rest of the network written: a "
                      "zero-length vector does not define a direction"),
            warnings.end());
}

// A road none of whose edges can be made leaves no node behind, where the files would hold it
// with no edge; a map none of whose edges can be made is refused with the first one's failure
// and its place, not as a map with nothing to carry.
TEST(SumoEdges, EdgesLeftOutLeaveNoNodeAndAMapOfThemAloneIsRefused) {
  core::MapDescription description = fx::one_road();
  fx::add_road(description, fx::straight_road(fx::two_way(), "side", 50, 0, 40));
  core::Map map = generated(std::move(description));
  collapse(map, "lane/side/0");
  collapse(map, "lane/side/1");
  const SumoNetwork network = built_network(map);
  EXPECT_EQ(edge_ids(network), (std::vector<std::string>{"main.fwd", "main.bwd"}));
  EXPECT_EQ(node_ids(network), (std::vector<std::string>{"n_main_end", "n_main_start"}));
  EXPECT_EQ(network.edge_notes.size(), 2u);
  EXPECT_EQ(check_invariants(network), std::vector<std::string>{});

  collapse(map, "lane/main/0");
  collapse(map, "lane/main/1");
  const auto refused = build_exported_network(map, std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "the SUMO edge of lane/main/1 on road/main from station 0 to 100: a zero-length "
            "vector does not define a direction");
  EXPECT_EQ(exports::ExportError(refused.error()).kind, exports::ExportError::Kind::Geometry);
}

TEST(SumoEdges, UnwrittenLanesTakeNoIndexAndIndexZeroIsOutermost) {
  for (const auto handedness : {core::Handedness::RightHand, core::Handedness::LeftHand}) {
    core::MapDescription description = core::new_map_description(fx::metadata(handedness));
    // Outwards from the reference line: driving, parking, shoulder, then a sidewalk.
    fx::add_road(description,
                 fx::straight_road({lane_spec(Direction::Forward),
                                    lane_spec(Direction::Forward, LaneType::Parking),
                                    lane_spec(Direction::Forward, LaneType::Shoulder),
                                    lane_spec(Direction::Forward, LaneType::Sidewalk)},
                                   "main"));
    const core::Map map = generated(std::move(description));
    const SumoNetwork network = built_network(map);
    ASSERT_EQ(edge_ids(network), (std::vector<std::string>{"main.fwd"}));
    std::vector<std::string> lanes;
    for (const SumoLane& lane : network.edges[0].lanes) lanes.push_back(lane.lane.str());
    EXPECT_EQ(lanes, (std::vector<std::string>{"lane/main/3", "lane/main/2", "lane/main/0"}));
    EXPECT_FALSE(network.lane_slots.contains(core::LaneId("lane/main/1")));
    EXPECT_EQ(network.lane_slots.at(core::LaneId("lane/main/0")), (LaneSlot{0, 2}));
    EXPECT_EQ(network.edges[0].lanes[0].permission,
              (LanePermission{LanePermission::Kind::Allow, "pedestrian"}));
    EXPECT_EQ(network.edges[0].lanes[1].permission,
              (LanePermission{LanePermission::Kind::Allow, "emergency"}));
  }
}

TEST(SumoEdges, EachSidewalkIsTheOutermostLaneOfItsSidesEdge) {
  using core::Side;
  for (const auto handedness : {core::Handedness::RightHand, core::Handedness::LeftHand}) {
    const bool right_hand = handedness == core::Handedness::RightHand;
    const Side near = right_hand ? Side::Right : Side::Left;
    const Side far = right_hand ? Side::Left : Side::Right;
    core::MapDescription description = core::new_map_description(fx::metadata(handedness));
    // A two-way street whose sidewalks both run forward, and a one-way street with two.
    fx::add_road(description,
                 fx::straight_road({fx::lane(Direction::Forward, near),
                                    fx::lane(Direction::Backward, far),
                                    fx::lane(Direction::Forward, far, 2.0, LaneType::Sidewalk),
                                    fx::lane(Direction::Forward, near, 2.0, LaneType::Sidewalk)},
                                   "street"));
    fx::add_road(description,
                 fx::straight_road({fx::lane(Direction::Forward, near),
                                    fx::lane(Direction::Forward, far, 2.0, LaneType::Sidewalk),
                                    fx::lane(Direction::Forward, near, 2.0, LaneType::Sidewalk)},
                                   "oneway", 100, 0, 50));
    const core::Map map = generated(std::move(description));
    const SumoNetwork network = built_network(map);
    ASSERT_EQ(edge_ids(network), (std::vector<std::string>{"street.fwd", "street.bwd",
                                                           "oneway.fwd", "oneway.bwd"}))
        << right_hand;
    const auto lanes = [&](std::size_t edge) {
      std::vector<std::string> out;
      for (const SumoLane& lane : network.edges[edge].lanes) out.push_back(lane.lane.str());
      return out;
    };
    EXPECT_EQ(lanes(0), (std::vector<std::string>{"lane/street/3", "lane/street/0"}));
    EXPECT_EQ(lanes(1), (std::vector<std::string>{"lane/street/2", "lane/street/1"}));
    EXPECT_EQ(lanes(2), (std::vector<std::string>{"lane/oneway/2", "lane/oneway/0"}));
    EXPECT_EQ(lanes(3), (std::vector<std::string>{"lane/oneway/1"}));
    // The far sidewalk's lane runs forward but lies on the backward edge, by its side.
    EXPECT_EQ(network.edges[1].lanes[0].permission,
              (LanePermission{LanePermission::Kind::Allow, "pedestrian"}));
  }
}

TEST(SumoEdges, LaneGroupOrderAndTies) {
  core::Map map;
  const core::RoadId road = sketch_road(map, "road/r", {{fwd(), fwd(), bwd(), bwd(), fwd()}});
  const auto set_centre = [&](std::uint64_t i, double c) {
    core::Lane& lane = *map.lanes.get_mut(lane_of(road, i));
    lane.left_offset = c + 1;
    lane.right_offset = c - 1;
  };
  set_centre(0, -2);
  set_centre(1, -6);
  set_centre(4, -6);  // a tie with lane 1: the smaller index first
  set_centre(2, 2);
  set_centre(3, 6);
  const auto ids = [&](Direction direction) {
    std::vector<std::uint64_t> out;
    for (const core::Lane* lane : lane_group(map, *map.roads.get(road), 0, direction)) {
      out.push_back(lane->index);
    }
    return out;
  };
  EXPECT_EQ(ids(Direction::Forward), (std::vector<std::uint64_t>{1, 4, 0}));
  EXPECT_EQ(ids(Direction::Backward), (std::vector<std::uint64_t>{3, 2}));
  map.metadata.handedness = core::Handedness::LeftHand;
  EXPECT_EQ(ids(Direction::Forward), (std::vector<std::uint64_t>{0, 4, 1}));
}

TEST(SumoEdges, WidthsConstantExactlyTaperedAsTheirMean) {
  core::MapDescription description = fx::empty_description();
  core::LaneSpec taper = lane_spec(Direction::Forward);
  taper.width = core::WidthProfile::tapered(0, 100, 3.0, 3.5, core::Taper::Linear).value();
  core::LaneSpec constant = lane_spec(Direction::Backward);
  constant.width = core::WidthProfile::constant(3.3);
  fx::add_road(description, fx::straight_road({taper, constant}, "main"));
  const core::Map network_map = generated(std::move(description));
  const SumoNetwork network = built_network(network_map);
  EXPECT_DOUBLE_EQ(edge_named(network, "main.fwd")->lanes[0].width, 3.25);
  EXPECT_EQ(edge_named(network, "main.bwd")->lanes[0].width, 3.3);

  // Over a part of the range, and with fewer than two stations in it.
  core::Lane lane;
  lane.width = core::WidthProfile::tapered(0, 10, 2.0, 3.0, core::Taper::Linear).value();
  lane.station_range = {0, 10};
  const std::vector<core::CurveSample> samples = {{0, {}, {}}, {5, {}, {}}, {20, {}, {}}};
  EXPECT_DOUBLE_EQ(mean_lane_width(lane, samples), 2.25);
  EXPECT_DOUBLE_EQ(mean_lane_width(lane, std::span(samples).subspan(2)), 2.5);
}

core::Lane marked_lane(Direction direction, std::int32_t left_edge, LineStyle left,
                       LineStyle right) {
  core::Lane lane;
  lane.direction = direction;
  lane.left_edge = left_edge;
  lane.right_edge = left_edge - 1;
  lane.left_marking.marking = left;
  lane.right_marking.marking = right;
  return lane;
}

TEST(SumoEdges, LaneChangeBlocksByBoundaryAndMarking) {
  using H = core::Handedness;
  struct Case {
    const char* what;
    core::Lane outer, inner;  // SUMO lanes 0 and 1
    H handedness;
    ChangeBlocks outer_blocks, inner_blocks;
  };
  const Case cases[] = {
      // Forward lanes on the right of the reference line: lane 0 (edges -1/-2) outermost.
      {"solid on both sides of a shared line",
       marked_lane(Direction::Forward, -1, LineStyle::Solid, LineStyle::None),
       marked_lane(Direction::Forward, 0, LineStyle::None, LineStyle::Solid), H::RightHand,
       {true, false}, {false, true}},
      {"broken is free", marked_lane(Direction::Forward, -1, LineStyle::Broken, LineStyle::Solid),
       marked_lane(Direction::Forward, 0, LineStyle::Solid, LineStyle::Broken), H::RightHand,
       {false, false}, {false, false}},
      {"broken-solid: forward blocked to the left, free to the right",
       marked_lane(Direction::Forward, -1, LineStyle::BrokenSolid, LineStyle::None),
       marked_lane(Direction::Forward, 0, LineStyle::None, LineStyle::BrokenSolid),
       H::RightHand, {true, false}, {false, false}},
      {"solid-broken: forward free to the left, blocked to the right",
       marked_lane(Direction::Forward, -1, LineStyle::SolidBroken, LineStyle::None),
       marked_lane(Direction::Forward, 0, LineStyle::None, LineStyle::SolidBroken),
       H::RightHand, {false, false}, {false, true}},
      // Backward lanes on the left: their left in driving direction is the map lane's right.
      {"broken-solid on a backward lane's left is free",
       marked_lane(Direction::Backward, 2, LineStyle::None, LineStyle::BrokenSolid),
       marked_lane(Direction::Backward, 1, LineStyle::BrokenSolid, LineStyle::None),
       H::RightHand, {false, false}, {false, true}},
      {"different boundary numbers block whatever the marking",
       marked_lane(Direction::Forward, -2, LineStyle::None, LineStyle::None),
       marked_lane(Direction::Forward, 0, LineStyle::None, LineStyle::None), H::RightHand,
       {true, false}, {false, true}},
      // Under left-hand traffic lane 1 is lane 0's right neighbour.
      {"left-hand traffic swaps the neighbours",
       marked_lane(Direction::Forward, 2, LineStyle::None, LineStyle::Solid),
       marked_lane(Direction::Forward, 1, LineStyle::Broken, LineStyle::Solid), H::LeftHand,
       {false, true}, {false, false}},
  };
  for (const Case& c : cases) {
    const core::Lane* group[] = {&c.outer, &c.inner};
    EXPECT_EQ(change_blocks(group, 0, c.handedness, c.outer.direction), c.outer_blocks)
        << c.what;
    EXPECT_EQ(change_blocks(group, 1, c.handedness, c.inner.direction), c.inner_blocks)
        << c.what;
  }
  const core::Lane* alone[] = {&cases[0].outer};
  EXPECT_EQ(change_blocks(alone, 0, H::RightHand, Direction::Forward), (ChangeBlocks{false, false}));
}

TEST(SumoEdges, SpeedsAndPriorities) {
  core::MapDescription description = fx::empty_description();
  core::LaneSpec own = lane_spec(Direction::Forward);
  own.speed_limit = 20;
  core::LaneSpec ruled = lane_spec(Direction::Forward);
  ruled.speed_limit = 25;
  const core::RoadId p = fx::add_road(
      description, fx::straight_road({own, ruled, lane_spec(Direction::Backward)}, "p"));
  const core::RoadId q = fx::add_road(description, fx::straight_road(fx::two_way(), "q", 100, 0, 50));
  core::RoadSpec slip = fx::straight_road(fx::two_way(), "slip", 100, 0, 100);
  slip.road_type = core::RoadType::Motorway;
  slip.form = core::RoadForm::SlipRoad;
  slip.speed_limit = 22;
  fx::add_road(description, slip);
  core::RoadSpec rural = fx::straight_road(fx::two_way(), "rural", 100, 0, 150);
  rural.road_type = core::RoadType::Rural;
  fx::add_road(description, rural);
  description.rules.push_back(core::SpeedLimitRuleSpec{{core::LaneRef{p, 1}}, 10});
  description.add_right_of_way({core::LaneRef{p, 0}, core::LaneRef{q, 0}}, {core::LaneRef{p, 1}},
                               std::nullopt);
  const core::Map network_map = generated(std::move(description));
  const SumoNetwork network = built_network(network_map);

  const SumoEdge& p_fwd = *edge_named(network, "p.fwd");
  EXPECT_EQ(p_fwd.lanes[0].speed, 10);  // the rule over the lane's own 25
  EXPECT_EQ(p_fwd.lanes[1].speed, 20);
  EXPECT_EQ(p_fwd.priority, 5);         // a priority lane and a yielding one
  EXPECT_EQ(edge_named(network, "p.bwd")->priority, 5);
  EXPECT_EQ(edge_named(network, "q.fwd")->priority, 6);
  EXPECT_EQ(edge_named(network, "slip.fwd")->priority, 12);
  EXPECT_EQ(edge_named(network, "slip.fwd")->speed, 22);
  EXPECT_EQ(edge_named(network, "rural.bwd")->priority, 10);
  EXPECT_EQ(edge_named(network, "rural.bwd")->speed, 22.22);
}

TEST(SumoNodes, AJointIsNamedByTheSmallerEndAndLiesHalfway) {
  const core::Map map = fx::linked_roads(2.0);
  const SumoNetwork network = built_network(map);
  EXPECT_EQ(node_ids(network), (std::vector<std::string>{"n_a_end", "n_a_start", "n_b_end"}));
  EXPECT_EQ(network.nodes.at("n_a_end").position, (core::Point3{101, 0, 0}));
  EXPECT_EQ(network.nodes.at("n_a_end").kind, SumoNode::Kind::Plain);
  // The two roads' end strips lie 2 m apart: the outline is their hull, across the gap.
  EXPECT_EQ(sumo_shape_text(network.nodes.at("n_a_end").shape),
            "99.950,-3.500,0.000 102.050,-3.500,0.000 102.050,3.500,0.000 99.950,3.500,0.000");
  EXPECT_EQ(edge_named(network, "b.fwd")->from, "n_a_end");
  EXPECT_EQ(edge_named(network, "a.fwd")->to, "n_a_end");
}

TEST(SumoNodes, RoadEndsLinkedApartWithNoMovementAcrossAreNodesOfTheirOwn) {
  // A file's link between ends 5 m apart, read as it stands, no lane link across: one node
  // halfway would draw both roads 2.5 m out of place. Each end is a dead end where its lanes
  // end; ends half a metre apart still meet at one joint.
  const core::Map apart_map = fx::linked_roads(5.0, false);
  const SumoNetwork apart = built_network(apart_map);
  EXPECT_EQ(node_ids(apart),
            (std::vector<std::string>{"n_a_end", "n_a_start", "n_b_end", "n_b_start"}));
  EXPECT_EQ(apart.nodes.at("n_a_end").position, (core::Point3{100, 0, 0}));
  EXPECT_EQ(apart.nodes.at("n_b_start").position, (core::Point3{105, 0, 0}));
  EXPECT_EQ(apart.nodes.at("n_a_end").kind, SumoNode::Kind::DeadEnd);
  EXPECT_EQ(apart.nodes.at("n_b_start").kind, SumoNode::Kind::DeadEnd);
  EXPECT_EQ(edge_named(apart, "b.fwd")->from, "n_b_start");
  EXPECT_EQ(edge_named(apart, "a.fwd")->to, "n_a_end");
  const core::Map near_map = fx::linked_roads(0.5, false);
  const SumoNetwork near = built_network(near_map);
  EXPECT_EQ(node_ids(near), (std::vector<std::string>{"n_a_end", "n_a_start", "n_b_end"}));
  EXPECT_EQ(near.nodes.at("n_a_end").position, (core::Point3{100.25, 0, 0}));
}

TEST(SumoNodes, JunctionNodesAtTheMeetingPointWithTheirKind) {
  core::MapDescription plain = fx::four_arm_crossroads();
  const core::Map bare_map = generated(plain);
  const SumoNetwork bare = built_network(bare_map);
  const SumoNode& cross = bare.nodes.at("j_cross");
  EXPECT_EQ(cross.kind, SumoNode::Kind::Plain);
  EXPECT_EQ(cross.junction, fx::kCross);
  EXPECT_NEAR(cross.position.x, 0, 1e-9);
  EXPECT_NEAR(cross.position.y, 0, 1e-9);
  EXPECT_EQ(edge_named(bare, "west.fwd")->to, "j_cross");
  EXPECT_EQ(edge_named(bare, "east.fwd")->from, "j_cross");

  fx::add_crossroads_furniture(plain);
  EXPECT_EQ(built_network(generated(plain)).nodes.at("j_cross").kind,
            SumoNode::Kind::TrafficLight);

  core::MapDescription tee = fx::t_junction();
  fx::add_t_junction_furniture(tee);
  const core::Map with_rule_map = generated(tee);
  const SumoNetwork with_rule = built_network(with_rule_map);
  const SumoNode& node = with_rule.nodes.at("j_tee");
  EXPECT_TRUE(node.edge_priority);
  EXPECT_EQ(node.kind, SumoNode::Kind::Plain);
}

TEST(SumoNodes, FirstRegistrationHoldsAndAJunctionWithoutApproachesUsesTheRoadEnd) {
  core::Map map;
  const core::JunctionId lonely = sketch_junction(map, "junction/lonely");
  const core::RoadId inner = connector(map, "inner", core::JunctionId("junction/other"),
                                       {0, 0, 0}, {7, 1, 0});
  map.roads.get_mut(inner)->link.successor = lonely;
  SumoNetwork network(map);
  EXPECT_EQ(road_end_node(network, *map.roads.get(inner), core::End::End), "j_lonely");
  EXPECT_EQ(network.nodes.at("j_lonely"),
            (SumoNode{lonely, {7, 1, 0}, SumoNode::Kind::Plain, false}));
  add_node(network, "j_lonely", {1, 2, 3}, SumoNode::Kind::DeadEnd, true, std::nullopt);
  EXPECT_EQ(network.nodes.at("j_lonely").position, (core::Point3{7, 1, 0}));
  EXPECT_EQ(network.nodes.at("j_lonely").kind, SumoNode::Kind::Plain);
}

TEST(SumoNodes, AJunctionNoLaneCrossesStandsBetweenItsApproachEnds) {
  // Road a ends at (50, 0) heading east and road b starts at (60, 10) heading north-east, both
  // linked to a junction with no connecting road: their lines meet at (46.7, 0), on road a
  // behind its end, where netconvert would draw the junction's outline out to along it. The
  // node stands midway between their ends instead.
  core::Map map;
  const core::JunctionId empty = sketch_junction(map, "junction/empty");
  const core::RoadId a = connector(map, "a", empty, {0, 0, 0}, {50, 0, 0});
  const core::RoadId b = connector(map, "b", empty, {60, 10, 0}, {100, 40, 0});
  map.roads.get_mut(a)->junction.reset();
  map.roads.get_mut(a)->link.successor = empty;
  map.roads.get_mut(b)->junction.reset();
  map.roads.get_mut(b)->link.predecessor = empty;
  SumoNetwork network(map);
  EXPECT_EQ(road_end_node(network, *map.roads.get(a), core::End::End), "j_empty");
  EXPECT_EQ(network.nodes.at("j_empty").position, (core::Point3{55, 5, 0}));
}

}  // namespace
}  // namespace korvane::sumo
