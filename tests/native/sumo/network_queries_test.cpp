// What the files writer and the trace ask of a finished network: crossing rows, connection
// attributes, deletes, weights, lane ids, the rule descriptions, the PROJ text, light links.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/junctions.hpp"
#include "support/fault.hpp"
#include "sumo/network_checks.hpp"
#include "sumo/network_queries.hpp"
#include "sumo/sumo_maps.hpp"
#include "sumo/trace_lookups.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;
namespace fx = core::fixtures;
using Kind = LanePermission::Kind;

// Edges "a.fwd" (cut in two: a.fwd, a.fwd.p1), "b.fwd" and "c.fwd" meeting at node "j":
// a.fwd ends there, b.fwd and c.fwd start there.
struct Cut {
  // Members are initialised in declaration order, so the map has to stand before the network
  // constructed from it.
  core::Map map;
  SumoNetwork network{map};

  Cut() {
    network.nodes.emplace("j", SumoNode{});
    network.nodes.emplace("n", SumoNode{});
    network.nodes.emplace("dead", SumoNode{std::nullopt, {}, SumoNode::Kind::DeadEnd, false});
    // The order of these calls fixes the indices the tests write as bare numbers: a.fwd is 0,
    // b.fwd 1, c.fwd 2 and walk 3.
    add("a.fwd", "n", "j", 2, {Kind::Disallow, "pedestrian"});
    add("b.fwd", "j", "n", 1, {Kind::Allow, "bicycle"});
    add("c.fwd", "j", "dead", 1, {Kind::Unrestricted, {}});
    add("walk", "j", "n", 2, {Kind::Allow, "pedestrian"});
    // Makes a.fwd.p1 the last piece of edge 0, the one that arrives at j.
    network.edges[0].pieces.push_back(EdgePiece{"a.fwd.p1", "n_a.fwd_p1", "j", {}, {}, {}, 0});
  }
  void add(std::string id, std::string from, std::string to, std::size_t lanes,
           LanePermission permission) {
    SumoEdge edge;
    edge.id = id;
    edge.from = from;
    edge.to = to;
    for (std::size_t l = 0; l < lanes; ++l) {
      SumoLane lane;
      lane.permission = permission;
      lane.lane = core::LaneId("lane/" + id + "/" + std::to_string(l));
      // The edge is not in the vector yet, so the current size is the index it is about to get;
      // this has to run before the push_back below.
      network.lane_slots.emplace(lane.lane, LaneSlot{network.edges.size(), l});
      edge.lanes.push_back(lane);
    }
    edge.pieces.push_back(EdgePiece{id, from, to, {}, {}, {}, 0});
    network.edges.push_back(edge);
  }
};

TEST(SumoQueries, PermitsClass) {
  EXPECT_TRUE(permits_class({Kind::Disallow, "pedestrian"}, "passenger"));
  EXPECT_FALSE(permits_class({Kind::Disallow, "pedestrian"}, "pedestrian"));
  EXPECT_FALSE(permits_class({Kind::Allow, "bicycle"}, "passenger"));
  EXPECT_TRUE(permits_class({Kind::Allow, "bicycle"}, "bicycle"));
  EXPECT_TRUE(permits_class({Kind::Unrestricted, {}}, "passenger"));
  // A no-break space separates two classes just as a plain space does.
  EXPECT_TRUE(permits_class({Kind::Allow, "bus\u00A0passenger"}, "passenger"));
  // Leading and doubled spaces do not hide a class from the match.
  EXPECT_FALSE(permits_class({Kind::Disallow, " passenger  bus"}, "passenger"));
  // Whole words are compared, so a longer word that begins with the class does not count.
  EXPECT_FALSE(permits_class({Kind::Allow, "passengers"}, "passenger"));
}

TEST(SumoQueries, CrossingRowsNameThePiecesAtTheirNode) {
  Cut cut;
  // The keys go in with j before a, while the rows are expected by node and then by edges: a, then
  // j with {0, 1}, then j with {2}.
  cut.network.crossings[CrossingKey{"j", {0, 1}}] = SumoCrossing{4, {}, {}};
  cut.network.crossings[CrossingKey{"j", {2}}] = SumoCrossing{3, {}, {}};
  cut.network.crossings[CrossingKey{"a", {1}}] = SumoCrossing{5, {}, {}};
  const std::vector<CrossingRow> rows = crossing_rows(cut.network);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].node, "a");
  EXPECT_EQ(rows[0].edges, std::vector<std::string>{"b.fwd"});
  // At j, a.fwd is named by its last piece, which ends there, and b.fwd by its only piece, which
  // starts there.
  EXPECT_EQ(rows[1].edges, (std::vector<std::string>{"a.fwd.p1", "b.fwd"}));
  EXPECT_EQ(rows[1].crossing->width, 4);
  EXPECT_EQ(rows[2].edges, std::vector<std::string>{"c.fwd"});

  // The key reads from edge, from lane, to edge, to lane: lane 1 of edge 0 to lane 0 of edge 1.
  // The edge left is named by its last piece, a.fwd.p1.
  const auto attributes = connection_attributes(cut.network.edges, {0, 1, 1, 0});
  const std::array<std::pair<std::string_view, std::string>, 4> expected = {
      {{"from", "a.fwd.p1"}, {"to", "b.fwd"}, {"fromLane", "1"}, {"toLane", "0"}}};
  EXPECT_EQ(attributes, expected);

  // Edge 1 becomes the edge left in the next call, so there is no last piece to name and the call
  // has to throw.
  cut.network.edges[1].pieces.clear();
  try {
    (void)connection_attributes(cut.network.edges, {1, 0, 0, 0});
    ADD_FAILURE() << "an edge without pieces";
  } catch (const support::InternalFault& fault) {
    EXPECT_NE(std::string(fault.what()).find("cut_curves gives every edge a piece"),
              std::string::npos);
  }
}

TEST(SumoQueries, EdgesConvertersMustNotConnect) {
  Cut cut;
  // a.fwd ends at j; b.fwd at a plain node; c.fwd at a dead end, which netconvert still joins
  // to what leaves it; walk carries footways only.
  EXPECT_EQ(unconnected_edges(cut.network, {}), (std::vector<std::uint64_t>{0, 1, 2}));
  // Indices in the second argument are left out of the answer.
  EXPECT_EQ(unconnected_edges(cut.network, {0}), (std::vector<std::uint64_t>{1, 2}));
  // An edge whose end names no node in the network drops out of the answer. Only the edge's own
  // end is changed here, not its piece's.
  cut.network.edges[1].to = "gone";
  EXPECT_EQ(unconnected_edges(cut.network, {}), (std::vector<std::uint64_t>{0, 2}));
}

TEST(SumoQueries, PassengerPairsLaneIdsAndRightOfWayEdges) {
  Cut cut;
  // operator[] inserts a default entry; the key alone matters to this query.
  cut.network.connections[{0, 0, 2, 0}];  // driving to unrestricted
  cut.network.connections[{0, 1, 1, 0}];  // to a bicycle lane
  cut.network.connections[{0, 1, 2, 0}];
  cut.network.connections[{3, 0, 2, 0}];  // from a footway
  // Lanes 0 and 1 of edge 0 both lead to edge 2, and the pair is kept once for each connection
  // rather than merged.
  EXPECT_EQ(passenger_edge_pairs(cut.network),
            (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 2}, {0, 2}}));

  const auto pairs = sumo_lane_id_pairs(cut.network);
  // 2 + 1 + 1 + 2 lanes, listed edge by edge. The names use the edge's own id, so a.fwd being cut
  // in two adds none.
  ASSERT_EQ(pairs.size(), 6u);
  EXPECT_EQ(pairs[0], std::make_pair(core::LaneId("lane/a.fwd/0"), std::string("a.fwd_0")));
  EXPECT_EQ(pairs[1].second, "a.fwd_1");
  EXPECT_EQ(pairs[5].second, "walk_1");

  const core::LaneId first[] = {core::LaneId("lane/c.fwd/0"), core::LaneId("lane/none"),
                                core::LaneId("lane/c.fwd/0")};
  const core::LaneId second[] = {core::LaneId("lane/a.fwd/1")};
  // The first list's edges come before the second's. The unknown lane is skipped, and the repeated
  // lane gives its edge 2 twice.
  EXPECT_EQ(right_of_way_edges(cut.network, first, second),
            (std::vector<std::uint64_t>{2, 2, 0}));
}

TEST(SumoQueries, RuleObjectsThatAreNoLights) {
  core::Map map;
  const auto add = [&](const char* name, core::ObjectKind kind) {
    const core::ObjectId id = core::ObjectId::named(name);
    map.objects.insert(id, core::MapObject{id, std::move(kind), core::PointGeometry{}, {}});
    return id;
  };
  const core::ObjectId light = add("light", core::TrafficLightObject{});
  const core::ObjectId walk = add("walk", core::CrosswalkObject{});
  const core::ObjectId sign = add("sign", core::TrafficSignObject{"206"});
  // The answer follows the order of the rules and of the objects in each. The real light is left
  // out, an id absent from the map is reported as missing, and the speed limit rule adds nothing.
  map.rules = {core::TrafficLightRule{{light, walk, core::ObjectId("object/gone")}, {}, {}},
               core::SpeedLimitRule{},
               core::TrafficLightRule{{sign}, {}, {}}};
  const SumoNetwork network(map);
  EXPECT_EQ(describe_rule_objects(network.map),
            (std::vector<std::string>{"object/walk (a crosswalk)", "object/gone (missing)",
                                      "object/sign (a traffic_sign)"}));
}

core::Map at(double latitude, double longitude, double altitude, core::Projection projection) {
  core::Map map;
  map.metadata.origin = core::GeoOrigin{latitude, longitude, altitude};
  map.metadata.projection = projection;
  return map;
}

TEST(SumoQueries, ProjParameter) {
  // Longitude 18.4 lies in zone 34, as (18.4 + 180) / 6 is 33.07 and zones count from 1. A
  // southern latitude adds +south.
  const auto south = proj_parameter(at(-33.9, 18.4, 0, core::Projection::Utm));
  ASSERT_TRUE(south.ok());
  EXPECT_EQ(south->text, "+proj=utm +zone=34 +south +ellps=WGS84 +datum=WGS84 +units=m +no_defs");
  // The offsets are the origin's grid coordinates negated: an easting near 260 km and, with the
  // southern false northing of 10,000 km, a northing near 6,250 km.
  EXPECT_LT(south->x, -200000);
  EXPECT_LT(south->y, -6000000);
  const auto north = proj_parameter(at(48, 11.5, 0, core::Projection::Utm));
  EXPECT_EQ(north->text, "+proj=utm +zone=32 +ellps=WGS84 +datum=WGS84 +units=m +no_defs");
  // UTM stops at 84 degrees north, so this origin has to give an error; rfind from position 0
  // tests that the message begins with the text.
  const auto polar = proj_parameter(at(85, 0, 0, core::Projection::Utm));
  ASSERT_FALSE(polar.ok());
  EXPECT_EQ(polar.error().message().rfind("the network cannot be georeferenced: Latitude 85", 0),
            0u)
      << polar.error().message();

  for (const auto projection : {core::Projection::LocalCartesian, core::Projection::Mgrs}) {
    const auto flat = proj_parameter(at(48, 11.5, 0, projection));
    EXPECT_EQ(flat->text,
              "+proj=tmerc +lat_0=48 +lon_0=11.5 +k=1 +x_0=0 +y_0=0 +datum=WGS84 +units=m "
              "+no_defs");
    // The projection is centred on the origin itself, so the map needs no shift.
    EXPECT_EQ(flat->x, 0);
  }
  // At 500 m: k = 1 + h / sqrt(M N) with the WGS84 radii of curvature at the latitude.
  const double a = 6378137, f = 1 / 298.257223563, e2 = f * (2 - f);
  // For these numbers M is about 6,370.7 km and N about 6,390.0 km, so k comes to about 1.0000784.
  const double s = std::sin(48.0 * std::numbers::pi / 180);
  const double n = a / std::sqrt(1 - e2 * s * s);
  const double m = a * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
  const auto high = proj_parameter(at(48, 11.5, 500, core::Projection::LocalCartesian));
  const std::string prefix = "+proj=tmerc +lat_0=48 +lon_0=11.5 +k=";
  ASSERT_EQ(high->text.rfind(prefix, 0), 0u);
  // stod stops at the space after the number, so the rest of the text is checked separately below.
  const double k = std::stod(high->text.substr(prefix.size()));
  // So tight a tolerance also requires the text to carry k to about 13 decimals.
  EXPECT_NEAR(k, 1 + 500 / std::sqrt(m * n), 1e-13);
  EXPECT_NE(high->text.find(" +x_0=0 +y_0=0 +datum=WGS84 +units=m +no_defs"), std::string::npos);

  // A read map on a grid of its own: the grid, whatever the origin (zone 31's here, for a map
  // in zone 32), and the map's coordinates are the grid's.
  core::Map read = at(0, 4.5, 0, core::Projection::Utm);
  // The five values come back in this order as lat_0, lon_0, k, x_0 and y_0.
  read.metadata.grid = core::GridFrame{0, 9, 0.9996, 500000, 0};
  const auto grid = proj_parameter(read);
  ASSERT_TRUE(grid.ok());
  EXPECT_EQ(*grid, (ProjParameter{"+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 "
                                  "+datum=WGS84 +units=m +no_defs",
                                  0, 0}));
}

TEST(SumoTraceLookups, TheLinksALightGoverns) {
  core::MapDescription d = fx::four_arm_crossroads();
  fx::add_crossroads_furniture(d);
  const core::Map map = generated(std::move(d));
  const SumoNetwork network = built_network(map);
  const SignalProgram& program = network.programs.at("j_cross");
  const core::LaneId west_in = core::lane_id(fx::kWest, fx::kForwardLane);
  const core::ObjectId light = core::ObjectId("object/trafficlight/west_1/end");
  ASSERT_TRUE(map.objects.contains(light));

  // A null program gives an empty set, not a failure.
  EXPECT_TRUE(light_links(nullptr, network, light, true).empty());
  std::set<ConnectionKey> from_west;
  for (const ConnectionKey& key : program.links) {
    if (network.edges[key.from_edge].lanes[key.from_lane].lane == west_in) from_west.insert(key);
  }
  // The west arm's share of the crossroads' twelve connections: one to each of the other three
  // arms.
  EXPECT_EQ(from_west.size(), 3u);
  EXPECT_EQ(light_links(&program, network, light, true), from_west);
  EXPECT_EQ(light_links(&program, network, light, false), from_west);

  // A lane set holding a link's start lane and one of its junction lanes takes it once.
  SumoNetwork both = built_network(map);
  const ConnectionKey first = *from_west.begin();
  std::set<core::LaneId>& governed = both.light_lanes[light];
  // The first link can now be reached through its start lane and through a via lane, yet the
  // expected set is unchanged.
  governed.insert(*both.connections.at(first).via_lanes.begin());
  EXPECT_EQ(light_links(&program, both, light, false), from_west);
  EXPECT_TRUE(light_links(&program, both, core::ObjectId("object/none"), false).empty());

  trace::ExportTrace trace;
  push_object_link(trace, light, "tls:j_cross", "traffic_light");
  ASSERT_EQ(trace.links.size(), 1u);
  EXPECT_EQ(trace.links[0], (trace::TraceLink{light, "tls:j_cross", trace::LinkRel::Merged,
                                              std::string("traffic_light")}));
}

}  // namespace
}  // namespace korvane::sumo
