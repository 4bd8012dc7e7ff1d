// Crosswalks as SUMO crossings: the verdict of each, and the crossings made at the nodes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixtures/descriptions.hpp"
#include "fixtures/junctions.hpp"
#include "sumo/crossings.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
using core::Direction;
using core::End;
using core::Side;
using Kind = CrossingPlacement::Kind;
namespace fx = core::fixtures;

// Adds a crosswalk centred at `fraction` of the road's length, with `width` measured along the
// road, so 0.17 and 4 on a 100 m road cover 15 m to 19 m. The assert runs before the dereference,
// so a refused description stops at the fixture instead of yielding a bad id.
core::ObjectId crosswalk(core::MapDescription& d, const core::RoadId& road, double fraction,
                         double width) {
  auto id = d.add_crosswalk(road, fraction, width);
  KORVANE_ASSERT(id.ok(), "a fixture crosswalk is accepted");
  return *id;
}

// `y` shifts the straight road sideways, so a test with several unconnected roads can give each
// its own line.
core::RoadId add(core::MapDescription& d, const char* name, std::vector<core::LaneSpec> lanes,
                 double length = 100, double y = 0) {
  return fx::add_road(d, fx::straight_road(std::move(lanes), name, length, 0, y));
}

// A two-way street with a sidewalk on both sides, which satisfies every condition on lanes; a
// refusal on such a road therefore comes from the crosswalk's position.
std::vector<core::LaneSpec> street() {
  return {fx::driving_lane(Direction::Backward), fx::driving_lane(Direction::Forward),
          fx::sidewalk(Side::Left), fx::sidewalk(Side::Right)};
}

// The id must name an object of `map`, since the lookup result is dereferenced unchecked.
CrossingPlacement placement_of(const core::Map& map, const core::ObjectId& id) {
  return place_crossing(map, *map.objects.get(id));
}

// The distance that decides runs from the nearer road end to the nearer edge of the crosswalk, not
// to its centre. Up to 15 m the crossing is placed, with that distance as its shift.
TEST(SumoCrossings, HowFarFromTheNearerEnd) {
  core::MapDescription d = fx::empty_description();
  const core::RoadId r = add(d, "r", street());
  const core::RoadId short_road = add(d, "short", street(), 34, 50);
  const core::ObjectId middle = crosswalk(d, r, 0.5, 4);
  const core::ObjectId at_15 = crosswalk(d, r, 0.17, 4);
  const core::ObjectId at_15_01 = crosswalk(d, r, 0.1701, 4);
  const core::ObjectId end = crosswalk(d, r, 1, 4);
  // The centre is at 17 m of 34, leaving 15 m to either end, so this is both within the limit and
  // a tie.
  const core::ObjectId equal = crosswalk(d, short_road, 0.5, 4);
  // The description is moved into the map, so every crosswalk has to be added, and its id kept,
  // before this line.
  const core::Map map = generated(std::move(d));

  const CrossingPlacement far = placement_of(map, middle);
  EXPECT_EQ(far.kind, Kind::TooFar);
  // The centre at 50 m less half the 4 m width gives 48.
  EXPECT_NEAR(far.distance, 48, 1e-9);
  const CrossingPlacement placed = placement_of(map, at_15);
  EXPECT_EQ(placed.kind, Kind::Placed);
  EXPECT_FALSE(placed.at_end);
  EXPECT_NEAR(placed.shift, 15, 1e-9);
  EXPECT_NEAR(placed.width, 4, 1e-9);
  EXPECT_EQ(placed.road, r);
  // One centimetre past the limit is enough to refuse: 17.01 - 2 = 15.01.
  EXPECT_EQ(placement_of(map, at_15_01).kind, Kind::TooFar);
  EXPECT_NEAR(placement_of(map, at_15_01).distance, 15.01, 1e-9);
  const CrossingPlacement at_end = placement_of(map, end);
  EXPECT_EQ(at_end.kind, Kind::Placed);
  EXPECT_TRUE(at_end.at_end);
  // Half of this crosswalk's width would reach past the road's end, yet the shift is 0 and not
  // negative.
  EXPECT_NEAR(at_end.shift, 0, 1e-9);
  const CrossingPlacement tie = placement_of(map, equal);
  EXPECT_EQ(tie.kind, Kind::Placed);
  // With both ends equally near, the road's start wins.
  EXPECT_FALSE(tie.at_end);
}

// Each crosswalk sits at fraction 0, so distance never matters and the verdict depends only on the
// road's lanes and on what its start meets.
TEST(SumoCrossings, WhatTheRoadEndMustHave) {
  core::MapDescription d = fx::empty_description();
  const core::RoadId one_kerb = add(d, "one_kerb",
                                    {fx::driving_lane(Direction::Forward),
                                     fx::driving_lane(Direction::Backward),
                                     fx::sidewalk(Side::Right)});
  const core::RoadId footway =
      add(d, "footway", {fx::sidewalk(Side::Left), fx::sidewalk(Side::Right)}, 100, 50);
  // Both `p` and `o` use these lanes, so their differing verdicts come from the junction alone:
  // the start of `p` meets nothing, while the start of `o` meets `p`.
  const std::vector<core::LaneSpec> one_way = {fx::driving_lane(Direction::Forward),
                                               fx::sidewalk(Side::Left), fx::sidewalk(Side::Right)};
  const core::RoadId p = fx::add_road(d, fx::named_road(core::Curve{core::Line3{{-110, 100, 0}, {-10, 100, 0}}}, one_way, "p"));
  const core::RoadId o = fx::add_road(d, fx::named_road(core::Curve{core::Line3{{10, 100, 0}, {110, 100, 0}}}, one_way, "o"));
  // Only the end of `p` and the start of `o` are joined, which leaves the start of `p` a dead end.
  KORVANE_ASSERT(d.connect(p, End::End, o, End::Start, d.add_junction("j")).ok(), "p meets o");
  const core::ObjectId a = crosswalk(d, one_kerb, 0, 4);
  const core::ObjectId b = crosswalk(d, footway, 0, 4);
  const core::ObjectId dead_end = crosswalk(d, p, 0, 4);
  const core::ObjectId at_junction = crosswalk(d, o, 0, 4);
  const core::Map map = generated(std::move(d));
  EXPECT_EQ(placement_of(map, a).kind, Kind::NoKerbFootways);
  EXPECT_EQ(placement_of(map, b).kind, Kind::OnlyFootway);
  EXPECT_EQ(placement_of(map, dead_end).kind, Kind::OneWayDeadEnd);
  EXPECT_EQ(placement_of(map, at_junction).kind, Kind::Placed);

  const SumoNetwork network = built_network(map);
  // The three refused crosswalks leave no trace in the network; only the one on `o` becomes a
  // crossing.
  ASSERT_EQ(network.crossings.size(), 1u);
  // The key is the node plus the edges crossed there. Since `o` is one-way it has a single edge,
  // and the edge of `p` at the same node is not part of the key.
  EXPECT_EQ(network.crossings.begin()->first,
            (CrossingKey{"j_j", {edge_index(network, "o.fwd")}}));
}

// A road whose last lane section is a hair long ends on the edges of the section before it,
// which carry the crossing there.
TEST(SumoCrossings, ACrossingAtAnEndWhoseLastSectionIsMerged) {
  core::MapDescription d = fx::empty_description();
  const core::RoadId r = fx::add_road(
      d, fx::sectioned_road({core::SectionSpec{street(), 0}, core::SectionSpec{street(), 99.9995}},
                            "r"));
  const core::ObjectId at_end = crosswalk(d, r, 1, 4);
  const core::Map map = generated(std::move(d));
  ASSERT_EQ(placement_of(map, at_end).kind, Kind::Placed);
  const SumoNetwork network = built_network(map);
  ASSERT_EQ(network.crossings.size(), 1u);
  // The edges carry section index 0, not 1, while the node is still the one at the road's end.
  EXPECT_EQ(network.crossings.begin()->first,
            (CrossingKey{"n_r_end",
                         {edge_index(network, "r.0.fwd"), edge_index(network, "r.0.bwd")}}));
  EXPECT_EQ(network.crossings.begin()->second.crosswalks, std::set<core::ObjectId>{at_end});
}

TEST(SumoCrossings, CrosswalksAtOneEndMergeIntoOneCrossingAtItsNode) {
  core::MapDescription d = fx::four_arm_crossroads();
  fx::add_crossroads_furniture(d);  // a 4 m crosswalk at every arm's junction end
  // With the furniture's own crosswalk, the west arm now has three, 3, 4 and 5 m wide, all near
  // the same road end.
  const core::ObjectId narrow = crosswalk(d, fx::kWest, 0.98, 3);
  const core::ObjectId wide = crosswalk(d, fx::kWest, 0.95, 5);
  core::Map map = generated(std::move(d));
  const SumoNetwork network = built_network(map);
  // One crossing per arm, although the west arm has three crosswalks.
  ASSERT_EQ(network.crossings.size(), 4u);
  const CrossingKey west{"j_cross",
                         {edge_index(network, "west.fwd"), edge_index(network, "west.bwd")}};
  const SumoCrossing& crossing = network.crossings.at(west);
  // The merged crossing takes the widest crosswalk's width, neither the sum nor the last one
  // added.
  EXPECT_EQ(crossing.width, 5);
  EXPECT_EQ(crossing.crosswalks.size(), 3u);
  EXPECT_TRUE(crossing.crosswalks.contains(narrow) && crossing.crosswalks.contains(wide));
  const CrossingKey east{"j_cross",
                         {edge_index(network, "east.fwd"), edge_index(network, "east.bwd")}};
  EXPECT_EQ(network.crossings.at(east).width, 4);

  // Lanes inside the junction, or a band edge without points: no crossing, and no failure.
  const core::LaneId connector = map.lanes.elements().back().id;
  // Only the lanes change here and the band keeps its geometry, so the verdict must come from the
  // lanes.
  core::MapObject& inside = *map.objects.get_mut(narrow);
  inside.lanes = {connector};
  EXPECT_EQ(place_crossing(map, inside).kind, Kind::NotPlaceable);
  core::MapObject& empty = *map.objects.get_mut(wide);
  std::get<core::BandGeometry>(empty.geometry).left = core::Curve{core::Polyline3{}};
  EXPECT_EQ(place_crossing(map, empty).kind, Kind::NotPlaceable);
  // The edited map is built afresh. Looking up `west` again relies on the edge indices staying the
  // same, as only crosswalks were changed.
  const SumoNetwork without = built_network(map);
  // Just the furniture's 4 m crosswalk is left, so the count falls from 3 to 1 and the width from
  // 5 to 4.
  EXPECT_EQ(without.crossings.at(west).crosswalks.size(), 1u);
  EXPECT_EQ(without.crossings.at(west).width, 4);
}

TEST(SumoCrossings, LanesAcrossTheRoad) {
  core::Map map;
  const core::RoadId road = sketch_road(
      map, "road/r",
      {{fwd(core::LaneType::Sidewalk), fwd(), bwd(), bwd(core::LaneType::Sidewalk), fwd()}});
  std::vector<const core::Lane*> lanes;
  // Lane centres by lane index: lanes 1 and 4 share -1 to force a tie, and the sidewalks lie
  // outermost at -4 and 4.
  const double centres[] = {-4, -1, 1, 4, -1};
  for (std::uint64_t i = 0; i < 5; ++i) {
    core::Lane& lane = *map.lanes.get_mut(lane_of(road, i));
    lane.left_offset = centres[i] + 0.5;
    lane.right_offset = centres[i] - 0.5;
    lanes.push_back(&lane);
  }
  // The checks below depend on this sort, because they take the first and last entries as the
  // outermost lanes.
  sort_lanes_across(lanes);
  std::vector<std::uint64_t> order;
  for (const core::Lane* lane : lanes) order.push_back(lane->index);
  EXPECT_EQ(order, (std::vector<std::uint64_t>{0, 1, 4, 2, 3}));  // a tie keeps its order
  EXPECT_TRUE(kerb_footways(*lanes.front(), *lanes.back()));
  // One sidewalk cannot serve as the footway of both kerbs.
  EXPECT_FALSE(kerb_footways(*lanes.front(), *lanes.front()));
  // Three forward and two backward lanes reduce to one entry per direction.
  EXPECT_EQ(lane_directions(lanes), (std::vector<Direction>{Direction::Forward,
                                                            Direction::Backward}));
  const core::Lane* footways[] = {lanes.front(), lanes.back()};
  // The two sidewalks have directions of their own, but footways do not count towards the result.
  EXPECT_TRUE(lane_directions(footways).empty());
}

}  // namespace
}  // namespace korvane::sumo
