// Stop lines as lane stop offsets: where they cross the lanes, which lanes they hold, and why
// the others are noted.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/descriptions.hpp"
#include "fixtures/junctions.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/stop_offsets.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
using core::End;
using core::LaneRef;
namespace fx = core::fixtures;
using R = StopLineReason;

// A stop line named "object/{name}" by the lane's end, `setback` metres back, serving `lanes`
// (the lane itself when none are given).
core::ObjectId stop_line(core::MapDescription& d, std::string name, LaneRef lane, End end,
                         double setback, std::vector<LaneRef> lanes = {}) {
  if (lanes.empty()) lanes = {lane};
  // The lanes the line serves are moved in separately from the lane that places it, so a stop line
  // can stand by one lane and hold others.
  auto id = d.add_object(name, core::ObjectAtLaneEnd{std::move(lanes), core::StopLineObject{},
                                                     lane, 0, setback, end});
  // The result is checked before it is dereferenced, so a description that refuses the object
  // stops the test here.
  KORVANE_ASSERT(id.ok(), "a fixture stop line is accepted");
  return *id;
}

// This lane's road end lies at the junction of the T, so a setback from End::End is also the
// distance to the junction.
const LaneRef kWestIn{fx::kWest, fx::kForwardLane};

// Turns a description's lane reference into the id by which the built network keys its lane slots
// and notes.
core::LaneId ir_lane(const LaneRef& lane) { return core::lane_id(lane.road, lane.index); }

StopLineNotes notes(std::initializer_list<std::tuple<R, core::ObjectId, std::set<core::LaneId>>> entries) {
  StopLineNotes out;
  // Entries sharing a reason sit side by side under it, but a repeated pair of reason and stop
  // line would replace the earlier lanes. An empty lane set still leaves an entry, which the
  // comparison sees.
  for (const auto& [reason, stop, lanes] : entries) out[reason][stop] = lanes;
  return out;
}

TEST(SumoStopOffsets, AStopLineBeforeAJunctionGivesItsLaneTheOffset) {
  for (const double setback : {12.0, 0.0, 0.05}) {
    core::MapDescription d = fx::t_junction();
    const core::ObjectId stop = stop_line(d, "stop", kWestIn, End::End, setback);
    const core::Map network_map = generated(std::move(d));
    const SumoNetwork network = built_network(network_map);
    const LaneSlot slot = network.lane_slots.at(ir_lane(kWestIn));
    // The line counts as written at all three setbacks, even where no offset is stored.
    EXPECT_EQ(network.stop_lines_written, std::set<core::ObjectId>{stop}) << setback;
    EXPECT_TRUE(network.stop_line_notes.empty()) << setback;
    // Of the setbacks tried, 12 m gives an offset, while 0 and 0.05 m give none. The 0.1 here only
    // separates these cases and does not pin down the exact limit.
    if (setback > 0.1) {
      ASSERT_EQ(network.stop_offsets.size(), 1u);
      EXPECT_EQ(network.stop_offsets.begin()->first, slot);
      EXPECT_EQ(network.stop_offsets.begin()->second.stop_line, stop);
      EXPECT_NEAR(network.stop_offsets.begin()->second.offset, setback, 1e-9);
    } else {
      EXPECT_TRUE(network.stop_offsets.empty()) << setback;
    }
  }
}

// Five lines stand 2 to 6 m before the end of one lane, and all but the farthest are spoiled in
// turn. That ruled still gets the offset shows that a nearer line which cannot hold the lane does
// not displace it.
TEST(SumoStopOffsets, NotesForLinesThatAreNoLineOrMissTheirLanes) {
  core::MapDescription d = fx::t_junction();
  const core::ObjectId point = stop_line(d, "point", kWestIn, End::End, 2);
  const core::ObjectId band = stop_line(d, "band", kWestIn, End::End, 3);
  const core::ObjectId bare = stop_line(d, "bare", kWestIn, End::End, 4);
  const core::ObjectId misses = stop_line(d, "misses", kWestIn, End::End, 5);
  const core::ObjectId ruled = stop_line(d, "ruled", kWestIn, End::End, 6);
  // The map is left mutable because geometry, lane lists and rules are changed after generation
  // but before the network is built from them.
  core::Map map = generated(std::move(d));
  core::MapObject& point_object = *map.objects.get_mut(point);
  point_object.geometry = core::PointGeometry{{-12, -1.75, 0}};
  core::MapObject& band_object = *map.objects.get_mut(band);
  // The band covers the lane from x = -13 to x = -12 and so crosses it, yet it is noted, because
  // its shape is not a line.
  band_object.geometry = core::BandGeometry{fx::line_curve({-13, 0, 0}, {-13, -3.5, 0}),
                                            fx::line_curve({-12, 0, 0}, {-12, -3.5, 0})};
  // With no lanes listed and no rule naming it, this line ends up neither noted nor written.
  map.objects.get_mut(bare)->lanes.clear();
  // Listed: the east arm's lane it misses, a connector inside the junction, a parking lane.
  const core::LaneId east_lane = ir_lane(LaneRef{fx::kEast, fx::kBackwardLane});
  // The last lane of the generated map is taken to be a connector. The assertion after it guards
  // that choice, since an ordinary lane would test another case.
  const core::LaneId connector = map.lanes.elements().back().id;
  ASSERT_TRUE(map.roads.get(map.lanes.elements().back().road)->junction);
  core::LaneId parking = ir_lane(LaneRef{fx::kSouth, fx::kRightSidewalk});
  map.lanes.get_mut(parking)->lane_type = core::LaneType::Parking;
  // One line can be noted under several reasons: the connector and the parking lane go under
  // NoSumoLane, the east lane under MissesCentreline.
  map.objects.get_mut(misses)->lanes = {east_lane, connector, parking};
  // Assigned by a rule only, and missed: no note.
  map.rules.push_back(core::TrafficLightRule{{}, {ruled}, {east_lane}});

  const SumoNetwork network = built_network(map);
  EXPECT_EQ(network.stop_line_notes,
            notes({{R::NotALine, point, {}},
                   {R::NotALine, band, {}},
                   {R::NoSumoLane, misses, {connector, parking}},
                   {R::MissesCentreline, misses, {east_lane}}}));
  EXPECT_EQ(network.stop_lines_written, std::set<core::ObjectId>{ruled});
  // The size is tested first, so begin() is not dereferenced on an empty map.
  EXPECT_TRUE(network.stop_offsets.size() == 1 &&
              network.stop_offsets.begin()->second.stop_line == ruled);
}

TEST(SumoStopOffsets, TheNearestStopLineHoldsTheLane) {
  core::MapDescription d = fx::t_junction();
  // The ids sort against the distances, a_far before z_near, so only the 5 m against 20 m can make
  // z_near win.
  const core::ObjectId near = stop_line(d, "z_near", kWestIn, End::End, 5);
  const core::ObjectId far = stop_line(d, "a_far", kWestIn, End::End, 20);
  // Both lines are 7 m from the junction, at the road's start this time. tie_b is added first, so
  // tie_a winning shows that equal distances are settled by id and not by order of adding.
  const core::ObjectId tie_b = stop_line(d, "tie_b", LaneRef{fx::kEast, 0}, End::Start, 7);
  const core::ObjectId tie_a = stop_line(d, "tie_a", LaneRef{fx::kEast, 0}, End::Start, 7);
  const core::Map network_map = generated(std::move(d));
  const SumoNetwork network = built_network(network_map);
  EXPECT_EQ(network.stop_line_notes,
            notes({{R::NearerStopLine, far, {ir_lane(kWestIn)}},
                   {R::NearerStopLine, tie_b, {ir_lane(LaneRef{fx::kEast, 0})}}}));
  EXPECT_EQ(network.stop_lines_written, (std::set<core::ObjectId>{near, tie_a}));
  std::vector<std::pair<core::ObjectId, double>> offsets;
  for (const auto& [slot, offset] : network.stop_offsets) {
    // Rounding to a millionth of a metre lets the pairs be compared exactly. The comparison also
    // expects the west lane's slot to come first in the iteration.
    offsets.emplace_back(offset.stop_line, std::round(offset.offset * 1e6) / 1e6);
  }
  EXPECT_EQ(offsets, (std::vector<std::pair<core::ObjectId, double>>{{near, 5}, {tie_a, 7}}));
}

// a (0 to 100) joins b (100 to 150) at a plain joint; b ends at junction/j with c.
core::MapDescription joint_then_junction() {
  core::MapDescription d = fx::empty_description();
  const core::RoadId a = fx::add_road(d, fx::straight_road(fx::two_way(), "a", 100));
  const core::RoadId b = fx::add_road(d, fx::straight_road(fx::two_way(), "b", 50, 100));
  const core::RoadId c = fx::add_road(d, fx::straight_road(fx::two_way(), "c", 50, 160));
  // No junction is passed here, which makes this the plain joint; the second connection names j.
  KORVANE_ASSERT(d.connect(a, End::End, b, End::Start, std::nullopt).ok(), "a joins b");
  const core::JunctionId j = d.add_junction("j");
  KORVANE_ASSERT(d.connect(b, End::End, c, End::Start, j).ok(), "b meets c at j");
  return d;
}

TEST(SumoStopOffsets, EdgesThatDoNotEndAtAJunction) {
  core::MapDescription d = joint_then_junction();
  const LaneRef a_in{core::RoadId("road/a"), 0};  // two_way(): lane 0 runs forward
  const core::ObjectId close = stop_line(d, "close", a_in, End::End, 0.05);
  const core::ObjectId back = stop_line(d, "back", a_in, End::End, 30);
  const core::Map network_map = generated(std::move(d));
  const SumoNetwork network = built_network(network_map);
  EXPECT_EQ(network.stop_line_notes, notes({{R::NoJunctionAhead, close, {ir_lane(a_in)}},
                                            {R::ShortOfJunction, back, {ir_lane(a_in)}}}));
  EXPECT_TRUE(network.stop_offsets.empty());
  EXPECT_TRUE(network.stop_lines_written.empty());
}

TEST(SumoStopOffsets, AnOffsetAsLongAsTheEdgeIsRefused) {
  core::MapDescription d = fx::empty_description();
  const core::RoadId a = fx::add_road(d, fx::straight_road(fx::two_way(), "a", 20));
  const core::RoadId b = fx::add_road(d, fx::straight_road(fx::two_way(), "b", 20, 30));
  KORVANE_ASSERT(d.connect(a, End::End, b, End::Start, d.add_junction("j")).ok(), "a meets b");
  // The setback leaves 0.05 m of the 20 m road, so an offset is refused slightly before it equals
  // the full length.
  const core::ObjectId stop = stop_line(d, "stop", LaneRef{a, 0}, End::End, 19.95);
  const core::Map network_map = generated(std::move(d));
  const SumoNetwork network = built_network(network_map);
  EXPECT_EQ(network.stop_line_notes,
            notes({{R::BeyondEdgeLength, stop, {ir_lane(LaneRef{a, 0})}}}));
}

// A line across both lanes of the road 10 m before its end, listing both lanes.
core::ObjectId across_both(core::Map& map, const core::ObjectId& stop, const core::RoadId& road,
                           double x) {
  // The stop line must already be in the map. Its geometry and lanes are both replaced, so where
  // it was first placed no longer matters.
  core::MapObject& object = *map.objects.get_mut(stop);
  object.geometry = core::LineGeometry{fx::line_curve({x, -5, 0}, {x, 5, 0})};
  object.lanes = {core::lane_id(road, 0), core::lane_id(road, 1)};
  return stop;
}

TEST(SumoStopOffsets, ALineAcrossBothDirectionsBelongsToTheLanesRunningIntoTheJunction) {
  core::MapDescription d = fx::t_junction();
  const core::ObjectId stop = stop_line(d, "both", kWestIn, End::End, 10);
  core::Map map = generated(std::move(d));
  across_both(map, stop, fx::kWest, -20);
  const SumoNetwork network = built_network(map);
  const core::LaneId out = ir_lane(LaneRef{fx::kWest, fx::kBackwardLane});
  EXPECT_EQ(network.stop_line_notes, notes({{R::AtLaneStart, stop, {out}}}));
  ASSERT_EQ(network.stop_offsets.size(), 1u);
  EXPECT_EQ(network.stop_offsets.begin()->first, network.lane_slots.at(ir_lane(kWestIn)));
  EXPECT_NEAR(network.stop_offsets.begin()->second.offset, 10, 1e-9);
}

TEST(SumoStopOffsets, WithoutJunctionsOnlyARuleDecidesTheDirection) {
  const core::RoadId main("road/main");
  core::MapDescription d = fx::one_road();
  const core::ObjectId stop = stop_line(d, "both", LaneRef{main, 1}, End::End, 10);
  core::Map map = generated(std::move(d));
  across_both(map, stop, main, 90);
  // Lane 1 runs forward on this road, unlike two_way(), where lane 0 does.
  const core::LaneId backward = core::lane_id(main, 0), forward = core::lane_id(main, 1);
  // With no junction at either end, nothing tells which lane the line is meant for, and both are
  // noted as AtLaneStart.
  EXPECT_EQ(built_network(map).stop_line_notes,
            notes({{R::AtLaneStart, stop, {backward, forward}}}));

  // Naming the forward lane in a rule settles its direction, so its reason becomes
  // NoJunctionAhead, while the backward lane keeps its note. The network is built anew to take in
  // the rule.
  map.rules.push_back(core::TrafficLightRule{{}, {stop}, {forward}});
  EXPECT_EQ(built_network(map).stop_line_notes,
            notes({{R::NoJunctionAhead, stop, {forward}}, {R::AtLaneStart, stop, {backward}}}));
}

TEST(SumoJunctionDistance, AlongTheChainOfLinkedRoads) {
  core::Map map;
  const core::RoadId a = sketch_road(map, "road/a", {{fwd()}}, std::nullopt, 100);
  const core::RoadId b = sketch_road(map, "road/b", {{fwd()}}, std::nullopt, 40);
  const core::RoadId c = sketch_road(map, "road/c", {{fwd()}}, std::nullopt, 25);
  const core::RoadId inner = sketch_road(map, "road/inner", {{fwd()}}, core::JunctionId("junction/k"));
  // a starts at a road inside junction/k; a's end meets b's end; b's start meets c's start;
  // c ends at junction/j.
  map.roads.get_mut(a)->link = {core::RoadEndpoint{inner, End::Start},
                                core::RoadEndpoint{b, End::End}};
  // b is joined end to end with a, so a walk from a's end runs through b backwards. Each link
  // gives the predecessor first, then the successor.
  map.roads.get_mut(b)->link = {core::RoadEndpoint{c, End::Start}, core::RoadEndpoint{a, End::End}};
  map.roads.get_mut(c)->link = {core::RoadEndpoint{b, End::Start}, core::JunctionId("junction/j")};
  // The road is looked up at each call, so later changes to the links are seen.
  const auto at = [&](const core::RoadId& road, End end) {
    return junction_distance(map, *map.roads.get(road), end);
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The road asked about is not counted: from a's end the walk crosses b's 40 m and c's 25 m, then
  // meets junction/j.
  EXPECT_EQ(at(a, End::End), 40 + 25);
  EXPECT_EQ(at(a, End::Start), 0);  // straight into a road inside a junction
  EXPECT_EQ(at(c, End::End), 0);
  // The other way it crosses b's 40 m and a's 100 m and stops at inner, whose own length is not
  // added.
  EXPECT_EQ(at(c, End::Start), 40 + 100);
  EXPECT_EQ(at(b, End::End), 0 + 100);

  // A chain that comes back round counts as no junction.
  map.roads.get_mut(c)->link.successor = core::RoadEndpoint{a, End::Start};
  // From a's end the walk now goes b, c, a and round again, so it has to notice the repeat in
  // order to end.
  map.roads.get_mut(a)->link.predecessor = core::RoadEndpoint{c, End::End};
  EXPECT_EQ(at(a, End::End), inf);
  // A link to a road that is not in the map gives infinity, just as the missing link does below.
  map.roads.get_mut(c)->link.successor = core::RoadEndpoint{core::RoadId("road/gone"), End::Start};
  EXPECT_EQ(at(b, End::Start), inf);
  map.roads.get_mut(c)->link.successor.reset();
  EXPECT_EQ(at(b, End::Start), inf);
}

}  // namespace
}  // namespace korvane::sumo
