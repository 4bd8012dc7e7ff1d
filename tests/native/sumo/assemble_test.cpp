// The SUMO network's first stage: lights, traffic-light, right-of-way and speed-limit rules as
// lookups.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/map/values.hpp"
#include "sumo/assemble.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;

const core::JunctionId kNorthJunction("junction/n");
const core::JunctionId kSouthJunction("junction/s");
const core::JunctionId kInner("junction/inner");

// The geometry stays at its default: these tests tie objects to the map through lanes and rules,
// not through where they stand.
core::MapObject object(std::string_view name, core::ObjectKind kind,
                       std::vector<core::LaneId> lanes) {
  return core::MapObject{core::ObjectId::named(name), std::move(kind),
                         core::PointGeometry{}, std::move(lanes)};
}

void add(core::Map& map, core::MapObject o) {
  // The id is copied out before the object is moved; passing o.id beside std::move(o) could read
  // it from an object already emptied.
  const core::ObjectId id = o.id;
  map.objects.insert(id, std::move(o));
}

// road/r: lane 0 forward, lane 1 backward; it starts at junction/s and ends at junction/n.
// road/c lies inside junction/inner. road/p: its ends link to road/r's ends.
struct Town {
  core::Map map;
  core::RoadId r, c, p;
};

Town town() {
  Town t;
  t.r = sketch_road(t.map, "road/r", {{fwd(), bwd()}});
  t.c = sketch_road(t.map, "road/c", {{fwd(), bwd()}}, kInner);
  t.p = sketch_road(t.map, "road/p", {{fwd(), bwd()}});
  sketch_junction(t.map, kNorthJunction.str());
  sketch_junction(t.map, kSouthJunction.str());
  sketch_junction(t.map, kInner.str());
  // The first link is the predecessor, at the road's start, and the second the successor, at its
  // end.
  t.map.roads.get_mut(t.r)->link = {kSouthJunction, kNorthJunction};
  t.map.roads.get_mut(t.p)->link = {core::RoadEndpoint{t.r, core::End::End},
                                    core::RoadEndpoint{t.r, core::End::Start}};
  return t;
}

TEST(SumoLaneJunction, TheJunctionEachLaneLeadsInto) {
  const Town t = town();
  EXPECT_EQ(lane_junction(t.map, lane_of(t.r, 0)), kNorthJunction);  // forward: successor
  EXPECT_EQ(lane_junction(t.map, lane_of(t.r, 1)), kSouthJunction);  // backward: predecessor
  EXPECT_EQ(lane_junction(t.map, lane_of(t.c, 0)), kInner);
  EXPECT_EQ(lane_junction(t.map, lane_of(t.c, 1)), kInner);
  // The lane runs on into road/r, not into a junction. The lookup stops there and does not go on
  // along road/r to the junction at its far end.
  EXPECT_EQ(lane_junction(t.map, lane_of(t.p, 0)), std::nullopt);
  EXPECT_EQ(lane_junction(t.map, core::LaneId("lane/none")), std::nullopt);
}

TEST(SumoAssembly, LightsAndTrafficLightRules) {
  Town t = town();
  add(t.map, object("light/empty", core::TrafficLightObject{}, {}));
  add(t.map, object("light/r", core::TrafficLightObject{}, {lane_of(t.r, 0)}));
  add(t.map, object("light/p", core::TrafficLightObject{}, {}));
  add(t.map, object("stop", core::StopLineObject{}, {lane_of(t.r, 1)}));
  add(t.map, object("sign", core::TrafficSignObject{"206"}, {lane_of(t.r, 1)}));
  const core::ObjectId stop = core::ObjectId::named("stop"), sign = core::ObjectId::named("sign");
  const core::ObjectId light_r = core::ObjectId::named("light/r");
  const core::ObjectId light_p = core::ObjectId::named("light/p");
  // A rule's first list may hold objects that are no lights, or ids not on the map. Rule 2 shows
  // the mix: the sign is passed over, and light/r takes both of the rule's lanes, even lane/x,
  // which no road has.
  t.map.rules = {
      core::TrafficLightRule{{stop, sign, core::ObjectId::named("gone")}, {}, {lane_of(t.r, 1)}},
      core::TrafficLightRule{{light_p}, {}, {lane_of(t.p, 0), lane_of(t.p, 1)}},
      core::TrafficLightRule{{sign, light_r}, {stop}, {lane_of(t.c, 1), core::LaneId("lane/x")}},
  };
  const SumoNetwork network = assemble_sumo_network(t.map, std::nullopt);

  // The empty light adds nothing; rule 0 names no light; rule 1's lanes lead into no junction.
  const std::map<core::ObjectId, std::set<core::LaneId>> lanes = {
      {light_p, {lane_of(t.p, 0), lane_of(t.p, 1)}},
      {light_r, {lane_of(t.r, 0), lane_of(t.c, 1), core::LaneId("lane/x")}}};
  EXPECT_EQ(network.light_lanes, lanes);
  // Found from each light's lanes: r 0 leads into junction/n and c 1 into junction/inner, while
  // lane/x leads nowhere. light/p has lanes but no junction, so it is missing here.
  const std::map<core::JunctionId, std::set<core::ObjectId>> junctions = {
      {kInner, {light_r}}, {kNorthJunction, {light_r}}};
  EXPECT_EQ(network.signal_junctions, junctions);
  // The key is the rule's index in the map's rules. Only the rule's own lanes count, so
  // junction/n, reached through the light's lane r 0, is not listed for rule 2.
  const std::map<std::uint64_t, std::set<core::JunctionId>> rules = {{2, {kInner}}};
  EXPECT_EQ(network.rule_junctions, rules);
}

TEST(SumoAssembly, RightOfWayRulesMarkLanesAndJunctions) {
  Town t = town();
  // The stop line named here is not on the map, and the rule still counts.
  t.map.rules = {core::RightOfWayRule{{lane_of(t.r, 0)}, {lane_of(t.p, 0), core::LaneId("lane/x")},
                                      core::ObjectId::named("stop")}};
  const SumoNetwork network = assemble_sumo_network(t.map, std::nullopt);
  EXPECT_EQ(network.priority_lanes, (std::unordered_set<core::LaneId>{lane_of(t.r, 0)}));
  EXPECT_EQ(network.yielding_lanes,
            (std::unordered_set<core::LaneId>{lane_of(t.p, 0), core::LaneId("lane/x")}));
  // Only r 0 leads into a junction; p 0 runs into a road and lane/x is unknown, yet both stay
  // marked as yielding.
  EXPECT_EQ(network.right_of_way_junctions, (std::unordered_set<core::JunctionId>{kNorthJunction}));
}

TEST(SumoAssembly, EachLaneKeepsItsLowestLimitAndTheRulesGivingIt) {
  Town t = town();
  const auto limit = [](double v) { return core::SpeedLimit::make(v).value(); };
  const core::LaneId a = lane_of(t.r, 0), b = lane_of(t.r, 1);
  // The right-of-way rule at index 1 is there to show that indexes count all rules, not speed
  // limits alone.
  t.map.rules = {
      core::SpeedLimitRule{limit(13.9), {a, b}},
      core::RightOfWayRule{{}, {}, std::nullopt},
      core::SpeedLimitRule{limit(8.3), {a}},
      core::SpeedLimitRule{limit(8.3), {a, a}},
      core::SpeedLimitRule{limit(20), {b}},
  };
  const SumoNetwork network = assemble_sumo_network(t.map, 2.5);
  // Rule 0 gives 13.9, then rule 2 lowers it to 8.3 and index 0 is dropped. Rule 3 gives the same
  // limit and is added, once, though it lists the lane twice.
  EXPECT_EQ(network.lane_speeds.at(a), (LaneSpeedLimit{8.3, {2, 3}}));
  // The 20 of rule 4 is above 13.9, so neither the limit nor the list of rules changes.
  EXPECT_EQ(network.lane_speeds.at(b), (LaneSpeedLimit{13.9, {0}}));
  EXPECT_EQ(network.curve_lateral_acceleration, 2.5);
}

TEST(SumoAssembly, AMapWithoutRulesOrLightsGivesEmptyTables) {
  const Town t = town();
  const SumoNetwork network = assemble_sumo_network(t.map, std::nullopt);
  // The network refers to the caller's map and does not copy it, so the map must outlive the
  // network.
  EXPECT_EQ(&network.map, &t.map);
  EXPECT_EQ(network.sampling_step, 2.0);
  // Two names for three roads, where road/c is the one inside a junction; all three junctions are
  // named.
  EXPECT_EQ(network.names.road_names.size(), 2u);
  EXPECT_EQ(network.names.junction_names.size(), 3u);
  EXPECT_FALSE(network.curve_lateral_acceleration);
  EXPECT_TRUE(network.light_lanes.empty() && network.signal_junctions.empty() &&
              network.rule_junctions.empty() && network.lane_speeds.empty() &&
              network.priority_lanes.empty() && network.yielding_lanes.empty() &&
              network.right_of_way_junctions.empty());
  // These stay empty even though the map has roads, lanes and junctions: this stage does not fill
  // them.
  EXPECT_TRUE(network.edges.empty() && network.nodes.empty() && network.lane_slots.empty() &&
              network.connections.empty() && network.location.empty());
}

}  // namespace
}  // namespace korvane::sumo
