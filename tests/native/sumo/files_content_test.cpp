// The edge, connection, traffic-light and edge-weight files on small hand-built networks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sumo/file_networks.hpp"
#include "sumo/files/connection_file.hpp"
#include "sumo/files/edge_file.hpp"
#include "sumo/files/edge_weights.hpp"
#include "sumo/files/traffic_light_file.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;

std::size_t count(const std::string& text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

// The lines of the text between the root's start and end tags.
std::vector<std::string> body(const FileText& pieces) {
  const std::string text = joined_text(pieces);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return std::vector<std::string>(lines.begin() + 3, lines.end() - 1);
}

struct Net {
  core::Map map = file_network_map();
  SumoNetwork network{map};

  Net() {
    add_plain_node(network, "a", {0, 0, 0});
    add_plain_node(network, "b", {100, 0, 0});
    add_plain_node(network, "c", {200, 0, 0});
  }
  std::uint64_t edge(std::string id, std::string from, std::string to, std::size_t lanes = 1,
                     std::vector<double> cuts = {}) {
    const core::Point3 a = network.nodes.at(from).position;
    const core::Point3 b = network.nodes.at(to).position;
    return straight_edge(network, id, from, to, a, b, std::vector<LaneSpec>(lanes, driving()), cuts);
  }
};

TEST(SumoEdgeFile, PiecesLanesAndAttributes) {
  Net net;
  const std::uint64_t e = net.edge("e", "a", "b", 2, {0.5});
  SumoEdge& edge = net.network.edges[e];
  edge.priority = -3;
  edge.lanes[0].speed = 10;                               // shown on piece 0
  edge.pieces[1].lane_limits[0] = PieceLaneLimit{true, 7};  // the piece's speed wins
  edge.lanes[1].permission = {LanePermission::Kind::Allow, "bicycle"};
  edge.lanes[1].block_change_left = true;
  net.network.stop_offsets[LaneSlot{e, 0}] = StopOffset{core::ObjectId("object/s"), 0};
  EXPECT_EQ(body(write_edge_file(net.network)),
            (std::vector<std::string>{
                "    <edge id=\"e\" from=\"a\" to=\"n_e_p1\" priority=\"-3\" numLanes=\"2\" "
                "speed=\"13.890\" spreadType=\"center\" shape=\"0.000,-3.500,0.000 "
                "50.000,-3.500,0.000\">",
                "        <lane index=\"0\" width=\"3.500\" shape=\"0.000,-5.250,0.000 "
                "50.000,-5.250,0.000\" speed=\"10.000\" disallow=\"pedestrian\"/>",
                "        <lane index=\"1\" width=\"3.500\" shape=\"0.000,-1.750,0.000 "
                "50.000,-1.750,0.000\" allow=\"bicycle\" changeLeft=\"emergency\"/>",
                "    </edge>",
                "    <edge id=\"e.p1\" from=\"n_e_p1\" to=\"b\" priority=\"-3\" numLanes=\"2\" "
                "speed=\"13.890\" spreadType=\"center\" shape=\"50.000,-3.500,0.000 "
                "100.000,-3.500,0.000\">",
                "        <lane index=\"0\" width=\"3.500\" shape=\"50.000,-5.250,0.000 "
                "100.000,-5.250,0.000\" speed=\"7.000\" disallow=\"pedestrian\">",
                "            <stopOffset value=\"0.000\"/>",
                "        </lane>",
                "        <lane index=\"1\" width=\"3.500\" shape=\"50.000,-1.750,0.000 "
                "100.000,-1.750,0.000\" allow=\"bicycle\" changeLeft=\"emergency\"/>",
                "    </edge>"}));

  // Fewer lane shapes than lanes: the edge keeps its count, the lanes stop at the shapes.
  edge.pieces.pop_back();
  edge.pieces[0].lane_shapes.pop_back();
  std::string text = joined_text(write_edge_file(net.network));
  EXPECT_EQ(count(text, "numLanes=\"2\""), 1u);
  EXPECT_EQ(count(text, "<lane "), 1u);
  EXPECT_EQ(count(text, "<stopOffset value=\"0.000\"/>"), 1u);  // piece 0 is the last now
}

TEST(SumoEdgeFile, EmptyEdges) {
  Net net;
  net.edge("bare", "a", "b", 0);
  net.edge("gone", "b", "c", 1);
  net.network.edges[1].pieces.clear();
  EXPECT_EQ(body(write_edge_file(net.network)),
            (std::vector<std::string>{
                "    <edge id=\"bare\" from=\"a\" to=\"b\" priority=\"2\" numLanes=\"0\" "
                "speed=\"13.890\" spreadType=\"center\" shape=\"0.000,0.000,0.000 "
                "100.000,0.000,0.000\">",
                "    </edge>"}));
}

// An arc of radius r from (0, 0) heading +x, turning left through a quarter circle.
core::Polyline3 arc(double r) {
  core::Polyline3 shape;
  for (int i = 0; i <= 90; ++i) {
    const double t = i * 3.14159265358979323846 / 180;
    shape.points.push_back({r * std::sin(t), r - r * std::cos(t), 0});
  }
  return shape;
}

TEST(SumoConnectionFile, CurveSpeeds) {
  // sqrt(2 / (1 / 73)) = 12.08 (the polyline's chords bend a little more): floored to 12.0.
  const struct {
    std::optional<double> acceleration;
    bool shaped;
    double lane_speed;
    double other_lane_speed;
    std::optional<double> speed;
  } cases[] = {
      {2, true, 13.89, 13.89, 12.0},
      {2, true, 12.4, 20, std::nullopt},  // 12.0 is not below 12.4 - 0.5
      {2, true, std::nan(""), 13.89, 12.0},  // a NaN lane gives way to the other
      {std::nullopt, true, 13.89, 13.89, std::nullopt},
      {2, false, 13.89, 13.89, std::nullopt},
  };
  for (const auto& c : cases) {
    Net net;
    net.network.curve_lateral_acceleration = c.acceleration;
    const std::uint64_t from = net.edge("in", "a", "b");
    const std::uint64_t to = net.edge("out", "b", "c");
    net.network.edges[from].lanes[0].speed = c.lane_speed;
    net.network.edges[to].speed = c.other_lane_speed;
    ConnectionSources& connection = net.network.connections[ConnectionKey{from, 0, to, 0}];
    if (c.shaped) connection.via_shape = arc(73);
    EXPECT_EQ(connection_speed(net.network, ConnectionKey{from, 0, to, 0}, connection), c.speed);
    const std::string text = joined_text(write_connection_file(net.network));
    EXPECT_EQ(text.find("speed=\"12.000\"/>") != std::string::npos, c.speed.has_value()) << text;
  }
}

TEST(SumoConnectionFile, JoinsOfCutEdges) {
  const struct {
    std::size_t pieces;
    std::size_t lanes;
    std::size_t joins;
  } cases[] = {{1, 2, 0}, {3, 2, 4}, {4, 3, 9}, {2, 0, 0}};
  for (const auto& c : cases) {
    Net net;
    std::vector<double> cuts;
    for (std::size_t k = 1; k < c.pieces; ++k) cuts.push_back(double(k) / double(c.pieces));
    net.edge("e", "a", "b", c.lanes, cuts);
    const std::vector<std::string> lines = body(write_connection_file(net.network));
    EXPECT_EQ(lines.size(), c.joins);
    if (c.pieces == 3) {
      EXPECT_EQ(lines[0], "    <connection from=\"e\" to=\"e.p1\" fromLane=\"0\" toLane=\"0\"/>");
      EXPECT_EQ(lines[3], "    <connection from=\"e.p1\" to=\"e.p2\" fromLane=\"1\" toLane=\"1\"/>");
    }
  }
}

TEST(SumoConnectionFile, StatedConnectionsCrossingsAndDeletes) {
  Net net;
  SumoNetwork& n = net.network;
  add_plain_node(n, "dead", {300, 0, 0}, SumoNode::Kind::DeadEnd);
  const std::uint64_t cut = net.edge("cut", "a", "b", 1, {0.5});  // stated: no deletes
  const std::uint64_t out = net.edge("out", "b", "c");
  net.edge("back", "b", "a");  // towards every edge leaving a
  const std::uint64_t walk = net.edge("walk", "a", "b");
  n.edges[walk].lanes[0].permission = {LanePermission::Kind::Allow, "pedestrian"};
  const std::uint64_t shared = net.edge("shared", "a", "b");
  n.edges[shared].lanes[0].permission = {LanePermission::Kind::Allow, "pedestrian bicycle"};
  net.edge("to_dead", "c", "dead");  // a dead end's turnaround is forbidden too
  straight_edge(n, "to_nowhere", "c", "nowhere", {200, 0, 0}, {250, 0, 0}, {driving()});
  straight_edge(n, "from_dead", "dead", "far", {300, 0, 0}, {350, 0, 0}, {driving()});
  n.connections[ConnectionKey{cut, 0, out, 0}];
  n.wait_positions[ConnectionKey{cut, 0, out, 0}] = 5.25;  // where a yielding vehicle waits
  n.crossings[CrossingKey{"b", {out, cut}}] = SumoCrossing{3.25, {}, {}};
  EXPECT_EQ(body(write_connection_file(n)),
            (std::vector<std::string>{
                "    <connection from=\"cut.p1\" to=\"out\" fromLane=\"0\" toLane=\"0\" "
                "contPos=\"5.250\"/>",
                "    <connection from=\"cut\" to=\"cut.p1\" fromLane=\"0\" toLane=\"0\"/>",
                "    <crossing node=\"b\" edges=\"cut.p1 out\" priority=\"1\" width=\"3.250\"/>",
                "    <delete from=\"out\" to=\"to_dead\"/>",
                "    <delete from=\"out\" to=\"to_nowhere\"/>",
                "    <delete from=\"back\" to=\"cut\"/>",
                "    <delete from=\"back\" to=\"walk\"/>",
                "    <delete from=\"back\" to=\"shared\"/>",
                "    <delete from=\"shared\" to=\"out\"/>",
                "    <delete from=\"shared\" to=\"back\"/>",
                "    <delete from=\"to_dead\" to=\"from_dead\"/>"}));
}

TEST(SumoTrafficLightFile, ProgramsInNodeOrder) {
  Net net;
  SumoNetwork& n = net.network;
  EXPECT_FALSE(write_traffic_light_file(n));
  const std::uint64_t in = net.edge("in", "a", "b", 3, {0.5});
  const std::uint64_t out = net.edge("out", "b", "c", 2);
  SignalProgram& b = n.programs["j_b"];
  b.id = "j_b";
  for (std::uint64_t l = 0; l < 3; ++l) {
    for (std::uint64_t m = 0; m < 2; ++m) b.links.push_back(ConnectionKey{in, l, out, m});
  }
  b.phases = {{"GGGggg", 35}, {"yyyyyy", 3}, {"rrrrrr", 2}, {"GGGGGG", 1}};
  n.programs["j_10"].id = "j_10";  // no phases, no links
  const std::vector<std::string> lines = body(*write_traffic_light_file(n));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "    <tlLogic id=\"j_10\" type=\"static\" programID=\"0\" offset=\"0\">");
  EXPECT_EQ(lines[1], "    </tlLogic>");
  EXPECT_EQ(lines[2], "    <tlLogic id=\"j_b\" type=\"static\" programID=\"0\" offset=\"0\">");
  EXPECT_EQ(lines[3], "        <phase duration=\"35\" state=\"GGGggg\"/>");
  EXPECT_EQ(lines[7], "    </tlLogic>");
  EXPECT_EQ(lines[8], "    <connection from=\"in.p1\" to=\"out\" fromLane=\"0\" toLane=\"0\" "
                      "tl=\"j_b\" linkIndex=\"0\"/>");
  EXPECT_EQ(lines[13], "    <connection from=\"in.p1\" to=\"out\" fromLane=\"2\" toLane=\"1\" "
                       "tl=\"j_b\" linkIndex=\"5\"/>");
}

// The value column of each weight file, one row per piece.
std::vector<std::string> values(const SumoNetwork& network,
                                std::function<bool(const WeightFlags&)> weighted) {
  std::vector<std::string> out;
  for (const std::string& line :
       body(write_edge_weights(network.edges, weight_flags(network), "x", weighted))) {
    const std::size_t at = line.find("value=\"");
    if (at != std::string::npos) out.push_back(line.substr(at + 7, line.find('"', at + 7) - at - 7));
  }
  return out;
}

bool src(const WeightFlags& f) { return f.src; }
bool dst(const WeightFlags& f) { return f.dst; }
bool via(const WeightFlags& f) { return f.via; }

// A street through b and c (two-way, no U-turn) with side roads: a network without a cycle.
// Every piece with a movement out starts trips and every piece with a movement in ends them,
// the side road a-b cut in two (its first piece reaches the second); no group of pieces is
// reached by every start, so no piece is an intermediate point. The footway is in no movement.
TEST(SumoEdgeWeights, TripsStartAndEndAllOverANetworkWithoutCycles) {
  Net net;
  SumoNetwork& n = net.network;
  add_plain_node(n, "d", {300, 0, 0});
  add_plain_node(n, "s", {100, -100, 0});
  add_plain_node(n, "t", {200, 100, 0});
  const std::uint64_t ab = net.edge("ab", "a", "b", 1, {0.5});  // 100 m in two pieces
  const std::uint64_t bc = net.edge("bc", "b", "c");
  const std::uint64_t cb = net.edge("cb", "c", "b");
  const std::uint64_t cd = net.edge("cd", "c", "d");
  const std::uint64_t dc = net.edge("dc", "d", "c");
  const std::uint64_t ba = net.edge("ba", "b", "a");
  const std::uint64_t sb = net.edge("sb", "s", "b");
  const std::uint64_t ct = net.edge("ct", "c", "t");
  const std::uint64_t walk = net.edge("walk", "b", "c");
  n.edges[walk].lanes[0].permission = {LanePermission::Kind::Allow, "pedestrian"};
  for (const auto& [from, to] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
           {ab, bc}, {sb, bc}, {sb, ba}, {cb, ba}, {bc, cd}, {bc, ct}, {dc, cb}, {dc, ct},
           {ab, walk}}) {
    n.connections[ConnectionKey{from, 0, to, 0}];
  }
  // Rows: ab (two pieces), bc, cb, cd, dc, ba, sb, ct, walk.
  EXPECT_EQ(values(n, src), (std::vector<std::string>{"50.000", "50.000", "100.000", "100.000",
                                                      "0.000", "100.000", "0.000", "100.000",
                                                      "0.000", "0.000"}));
  EXPECT_EQ(values(n, dst), (std::vector<std::string>{"0.000", "50.000", "100.000", "100.000",
                                                      "100.000", "0.000", "100.000", "0.000",
                                                      "100.000", "0.000"}));
  EXPECT_EQ(values(n, via), std::vector<std::string>(10, "0.000"));
  // A dead end cut in two: its first piece reaches the second, so starts as the second ends.
  const std::uint64_t dead = net.edge("dead", "b", "c", 1, {0.25});
  n.connections[ConnectionKey{sb, 0, dead, 0}];
  const std::vector<WeightFlags> flags = weight_flags(n);
  ASSERT_EQ(flags.size(), 12u);
  EXPECT_EQ(flags[10], (WeightFlags{true, true, false}));
  EXPECT_EQ(flags[11], (WeightFlags{false, true, false}));
}

// Separate networks: the chain a -> b -> c -> d (300 m) and, once connected, p -> q -> r
// (1300 m): only the larger one's pieces are weighted.
TEST(SumoEdgeWeights, TheLargestConnectedGroupCarriesTheTrips) {
  Net net;
  SumoNetwork& n = net.network;
  add_plain_node(n, "d", {300, 0, 0});
  add_plain_node(n, "p", {0, 500, 0});
  add_plain_node(n, "q", {1200, 500, 0});
  add_plain_node(n, "r", {1200, 600, 0});
  const std::uint64_t ab = net.edge("ab", "a", "b");
  const std::uint64_t bc = net.edge("bc", "b", "c");
  const std::uint64_t cd = net.edge("cd", "c", "d");
  const std::uint64_t pq = net.edge("pq", "p", "q");  // 1200 m
  const std::uint64_t qr = net.edge("qr", "q", "r");  // 100 m
  n.connections[ConnectionKey{ab, 0, bc, 0}];
  n.connections[ConnectionKey{bc, 0, cd, 0}];
  EXPECT_EQ(values(n, src), (std::vector<std::string>{"100.000", "100.000", "0.000", "0.000", "0.000"}));
  EXPECT_EQ(values(n, dst), (std::vector<std::string>{"0.000", "100.000", "100.000", "0.000", "0.000"}));
  // The one middle piece, bc, is its own strongly connected group, which every start (ab and
  // bc) reaches and which reaches every end (bc and cd).
  EXPECT_EQ(values(n, via), (std::vector<std::string>{"0.000", "100.000", "0.000", "0.000", "0.000"}));
  n.connections[ConnectionKey{pq, 0, qr, 0}];
  EXPECT_EQ(values(n, src), (std::vector<std::string>{"0.000", "0.000", "0.000", "1200.000", "0.000"}));
  EXPECT_EQ(values(n, dst), (std::vector<std::string>{"0.000", "0.000", "0.000", "0.000", "100.000"}));
  EXPECT_EQ(values(n, via), std::vector<std::string>(5, "0.000"));
}

// A one-way loop b -> c -> e -> b entered by ab and left by cx: every trip from ab or the loop
// to the loop or cx can be driven, through any edge of the loop; ab is no end and cx no
// start, as no movement turns back to them, and the dead end dy (entered from the loop) no
// start, as it leads nowhere. Once ab is entered from za, it starts and ends trips but lies
// outside the loop: no group is reached by every start and reaches every end (za reaches the
// loop, the loop never reaches ab), so no piece is an intermediate point.
TEST(SumoEdgeWeights, ALoopIsTheHubOfTheTripsThroughIt) {
  Net net;
  SumoNetwork& n = net.network;
  add_plain_node(n, "e", {150, 100, 0});
  add_plain_node(n, "x", {300, 0, 0});
  add_plain_node(n, "y", {150, 200, 0});
  add_plain_node(n, "z", {-100, 0, 0});
  const std::uint64_t ab = net.edge("ab", "a", "b");
  const std::uint64_t bc = net.edge("bc", "b", "c");
  const std::uint64_t ce = net.edge("ce", "c", "e");
  const std::uint64_t eb = net.edge("eb", "e", "b");
  const std::uint64_t cx = net.edge("cx", "c", "x");
  const std::uint64_t ey = net.edge("ey", "e", "y");
  const std::uint64_t za = net.edge("za", "z", "a");
  for (const auto& [from, to] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
           {ab, bc}, {bc, ce}, {ce, eb}, {eb, bc}, {bc, cx}, {ce, ey}}) {
    n.connections[ConnectionKey{from, 0, to, 0}];
  }
  std::vector<WeightFlags> flags = weight_flags(n);
  EXPECT_EQ(flags[ab], (WeightFlags{true, false, false}));
  for (const std::uint64_t loop : {bc, ce, eb}) EXPECT_EQ(flags[loop], (WeightFlags{true, true, true}));
  EXPECT_EQ(flags[cx], (WeightFlags{false, true, false}));
  EXPECT_EQ(flags[ey], (WeightFlags{false, true, false}));
  EXPECT_EQ(flags[za], (WeightFlags{}));
  n.connections[ConnectionKey{za, 0, ab, 0}];
  flags = weight_flags(n);
  EXPECT_EQ(flags[za], (WeightFlags{true, false, false}));
  EXPECT_EQ(flags[ab], (WeightFlags{true, true, false}));
  for (const std::uint64_t loop : {bc, ce, eb}) EXPECT_EQ(flags[loop], (WeightFlags{true, true, false}));
}

// Separate roads: no movement at all, and the longest edge carries trips of its own.
TEST(SumoEdgeWeights, SeparateRoadsGiveTheLongestEdgeItsOwnTrips) {
  Net net;
  SumoNetwork& n = net.network;
  const std::uint64_t ab = net.edge("ab", "a", "b");
  const std::uint64_t ac = net.edge("ac", "a", "c");  // 200 m
  const std::uint64_t ba = net.edge("ba", "b", "a");
  const std::vector<WeightFlags> flags = weight_flags(n);
  EXPECT_EQ(flags[ab], (WeightFlags{}));
  EXPECT_EQ(flags[ac], (WeightFlags{true, true, true}));
  EXPECT_EQ(flags[ba], (WeightFlags{}));
}

TEST(SumoEdgeWeights, TiesShortPiecesAndRoadParts) {
  Net net;
  SumoNetwork& n = net.network;
  add_plain_node(n, "d", {100, 100, 0});
  add_plain_node(n, "e", {200, 100, 0});
  add_plain_node(n, "f", {300, 100, 0});
  const std::uint64_t ab = net.edge("x.0.fwd", "a", "b");
  const std::uint64_t bc = net.edge("x.1.fwd", "b", "c");
  const std::uint64_t de = net.edge("de", "d", "e");
  const std::uint64_t ef = net.edge("ef", "e", "f");
  n.edges[ab].section = 0;
  n.edges[bc].section = 1;
  n.edges[bc].road = n.edges[ab].road;
  n.connections[ConnectionKey{de, 0, ef, 0}];
  // Consecutive parts of one road without a connection are not joined (netconvert is told to
  // guess none there): de -> ef is the one movement, from de to ef.
  EXPECT_EQ(values(n, src), (std::vector<std::string>{"0.000", "0.000", "100.000", "0.000"}));
  EXPECT_EQ(values(n, dst), (std::vector<std::string>{"0.000", "0.000", "0.000", "100.000"}));
  // Connected, two groups of 200 m each: the one with the lower smallest index wins.
  n.connections[ConnectionKey{ab, 0, bc, 0}];
  EXPECT_EQ(values(n, src), (std::vector<std::string>{"100.000", "0.000", "0.000", "0.000"}));
  EXPECT_EQ(values(n, dst), (std::vector<std::string>{"0.000", "100.000", "0.000", "0.000"}));
  // A piece of a kept edge shorter than 0.001 m weighs 0.001 (the groups weighed by the
  // lengths of their pieces as written: de -> ef alone now).
  n.connections.erase(ConnectionKey{de, 0, ef, 0});
  n.edges[ab].pieces[0].length = 0.0004;
  EXPECT_EQ(values(n, src)[0], "0.001");
}

}  // namespace
}  // namespace korvane::sumo
