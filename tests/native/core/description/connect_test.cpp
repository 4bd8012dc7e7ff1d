/*
 * Checks how road ends are joined in a map description before it is built. `connect` pairs the
 * lanes of two roads by side and rank, writes a link on both road ends and records one connection
 * per lane pair; `connect_lanes` does the same for one stated pair. The tests add straight roads,
 * make the edit, then read `roads`, `connections` and `junctions` directly, where an index follows
 * the order of adding. Refused edits must leave the description as it was, so several tests
 * compare it with a copy taken beforehand.
 */
#include <gtest/gtest.h>

#include "core/description/connect.hpp"
#include "fixtures/descriptions.hpp"
#include "core/description/map_description.hpp"

using namespace korvane::core;
using namespace korvane::core::fixtures;

namespace {

// Keeps the order of the pairs, so a comparison with the result also fixes the order in which
// `connect` returns them.
std::vector<std::pair<std::string, std::string>> texts(const std::vector<LanePair>& pairs) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [from, to] : pairs) out.emplace_back(from.str(), to.str());
  return out;
}

using Texts = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(Connect, OneWayRoadsPairSideAndRank) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, straight_road({forward(), forward()}, "a", 80));
  const RoadId b = add_road(d, straight_road({forward(), forward()}, "b", 80, 80));
  // No junction is given, so the two roads are linked directly to each other.
  auto pairs = d.connect(a, End::End, b, End::Start, std::nullopt);
  ASSERT_TRUE(pairs.ok()) << pairs.error().message();
  EXPECT_EQ(texts(*pairs), (Texts{{"lane/a/0", "lane/b/0"}, {"lane/a/1", "lane/b/1"}}));
  // The link is stored on both sides: each road names the other road and the end of it that it
  // meets.
  EXPECT_EQ(d.roads[0].successor, LinkSpec(RoadEndpoint{b, End::Start}));
  EXPECT_EQ(d.roads[1].predecessor, LinkSpec(RoadEndpoint{a, End::End}));
  ASSERT_EQ(d.connections.size(), 2u);
  EXPECT_EQ(d.connections[0], (ConnectionSpec{LaneRef{a, 0}, LaneRef{b, 0}, std::nullopt, {}}));
}

TEST(Connect, TwoWayRoadsGiveAMovementEachWay) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, straight_road({forward(), backward()}, "a", 80));
  // b states the sides that a leaves to the default for right-hand traffic, so stated and
  // defaulted sides must pair alike.
  const RoadId b =
      add_road(d, straight_road({forward(Side::Right), backward(Side::Left)}, "b", 80, 80));
  auto pairs = d.connect(a, End::End, b, End::Start, std::nullopt);
  ASSERT_TRUE(pairs.ok());
  // A pair is written in the direction of travel. The backward lanes carry traffic from b to a, so
  // b's lane comes first there although a was the first argument.
  EXPECT_EQ(texts(*pairs), (Texts{{"lane/a/0", "lane/b/0"}, {"lane/b/1", "lane/a/1"}}));
}

TEST(Connect, HeadToHeadFlipsTheSides) {
  // a runs east and b runs west; their ends meet at x = 80.
  MapDescription d = empty_description();
  const RoadId a = add_road(d, straight_road({forward(), backward()}, "a", 80));
  RoadSpec west = straight_road({forward(), backward()}, "b", 80);
  // Reversing the line puts b's end, not its start, at x = 80. Seen from a, b's right side is then
  // on the left.
  west.reference_line = Curve{Line3{Point3{160, 0, 0}, Point3{80, 0, 0}}};
  const RoadId b = add_road(d, west);
  auto pairs = d.connect(a, End::End, b, End::End, std::nullopt);
  ASSERT_TRUE(pairs.ok()) << pairs.error().message();
  // a's right (forward) lane runs on into b's left (backward) lane, and back again.
  EXPECT_EQ(texts(*pairs), (Texts{{"lane/a/0", "lane/b/1"}, {"lane/b/0", "lane/a/1"}}));
  // Both roads meet by their ends, so both links are successors and neither road gets a
  // predecessor.
  EXPECT_EQ(d.roads[0].successor, LinkSpec(RoadEndpoint{b, End::End}));
  EXPECT_EQ(d.roads[1].successor, LinkSpec(RoadEndpoint{a, End::End}));
}

TEST(Connect, ThroughAJunctionOnlyDrivingAndBikingLanesPair) {
  MapDescription d = empty_description();
  const LaneSpec walk = lane(Direction::Forward, Side::Right, 3.5, LaneType::Sidewalk);
  const RoadId a = add_road(d, straight_road({forward(), walk}, "a", 80));
  const RoadId b = add_road(d, straight_road({forward(), walk}, "b", 80, 80));
  // c and e have nothing but a sidewalk, which leaves `connect` with no lane to pair through a
  // junction.
  const RoadId c = add_road(d, straight_road({walk}, "c", 80, 200));
  const RoadId e = add_road(d, straight_road({walk}, "e", 80, 300));
  const JunctionId j = d.add_junction("j");

  auto pairs = d.connect(a, End::End, b, End::Start, j);
  ASSERT_TRUE(pairs.ok());
  // The sidewalks at index 1 match in side and rank, yet they are left out because the roads meet
  // through a junction.
  EXPECT_EQ(texts(*pairs), (Texts{{"lane/a/0", "lane/b/0"}}));
  // Through a junction each road end names the junction instead of the other road.
  EXPECT_EQ(d.roads[0].successor, LinkSpec(j));
  EXPECT_EQ(d.roads[1].predecessor, LinkSpec(j));
  EXPECT_EQ(d.junctions[0].incoming_roads, (std::vector<RoadId>{a, b}));

  // Sidewalks alone: no movement and no refusal; without a junction they pair.
  auto none = d.connect(c, End::End, e, End::Start, j);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());
  // Only roads with a movement through the junction are listed as incoming, so c and e are missing
  // here even though their ends are linked to it.
  EXPECT_EQ(d.junctions[0].incoming_roads, (std::vector<RoadId>{a, b}));
  EXPECT_EQ(d.roads[2].successor, LinkSpec(j));
  // Uses the two ends that the junction call left free. Traffic on the forward lanes leaves e by
  // its end and enters c by its start, so the pair begins with e.
  auto direct = d.connect(c, End::Start, e, End::End, std::nullopt);
  ASSERT_TRUE(direct.ok());
  EXPECT_EQ(texts(*direct), (Texts{{"lane/e/0", "lane/c/0"}}));
}

TEST(Connect, NoLanePairsWhenTrafficCouldPass) {
  MapDescription d = empty_description();
  // Both right-hand lanes, but b lists a left lane of another rank only.
  const RoadId a = add_road(d, straight_road({forward(Side::Right)}, "a", 80));
  // The side is forced to the left while a's lane is on the right. Both lanes run forward, so
  // traffic could pass, but no side matches and the call is refused instead of returning an empty
  // list.
  const RoadId b = add_road(d, straight_road({forward(Side::Left)}, "b", 80, 80));
  auto refused = d.connect(a, End::End, b, End::Start, std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, MapEditError::Kind::NoLanePairs);
  EXPECT_EQ(refused.error().subject, "road/a");
  EXPECT_EQ(refused.error().other, "road/b");
  EXPECT_FALSE(d.roads[0].successor.has_value());
}

TEST(Connect, ConflictingLink) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, straight_road({forward()}, "a", 80));
  const RoadId b = add_road(d, straight_road({forward()}, "b", 80, 80));
  // c starts where b starts, so a's end could run on into either; a road end holds only one link.
  const RoadId c = add_road(d, straight_road({forward()}, "c", 80, 80));
  ASSERT_TRUE(d.connect(a, End::End, b, End::Start, std::nullopt).ok());
  // The same connection again is accepted and records its movements a second time.
  ASSERT_TRUE(d.connect(a, End::End, b, End::Start, std::nullopt).ok());
  EXPECT_EQ(d.connections.size(), 2u);
  auto refused = d.connect(a, End::End, c, End::Start, std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "conflicting link on road road/a: the end end already continues elsewhere; model the "
            "split or merge with a junction");
  // The conflict is on a's end, but c's start must stay free as well: neither end is written when
  // one of them is taken.
  EXPECT_FALSE(d.roads[2].predecessor.has_value());
  EXPECT_EQ(d.connections.size(), 2u);
  // A junction where a road end is stored is a conflict too, and c is left unlinked.
  const JunctionId j = d.add_junction("j");
  // Here a is the second argument. The error names the road whose end is already taken, not the
  // road given first.
  EXPECT_EQ(d.connect(c, End::Start, a, End::End, j).error().subject, "road/a");
  EXPECT_FALSE(d.roads[2].predecessor.has_value());
}

TEST(Connect, ARoadEndToItsOwnStartIsRefusedWholly) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, straight_road({forward()}, "a", 80));
  const MapDescription before = d;
  // Side and rank pair lane 0 with itself, so the refusal comes from the lane rule and has to
  // arrive before any link is written.
  auto refused = d.connect(a, End::End, a, End::Start, std::nullopt);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(),
            "cannot connect lane/a/0 to lane/a/0: a lane cannot connect to itself");
  // No link is left behind: the road is not linked to itself.
  EXPECT_EQ(d, before);
}

TEST(Connect, UnknownJunctionIsRefusedEvenWithoutMovements) {
  MapDescription d = empty_description();
  const LaneSpec walk = lane(Direction::Forward, Side::Right, 3.5, LaneType::Sidewalk);
  const RoadId a = add_road(d, straight_road({walk}, "a", 80));
  const RoadId b = add_road(d, straight_road({walk}, "b", 80, 80));
  const RoadId c = add_road(d, straight_road({forward()}, "c", 80, 80));
  const RoadId e = add_road(d, straight_road({forward()}, "e", 80, 160));
  const MapDescription before = d;
  // This identifier is never added to the description.
  const JunctionId ghost("junction/ghost");
  // Two sidewalks give no movement through a junction, so the junction has to be looked up even
  // when there is no connection to record.
  EXPECT_EQ(d.connect(a, End::End, b, End::Start, ghost).error().message(),
            "no such junction: junction/ghost");
  EXPECT_EQ(d.connect(c, End::End, e, End::Start, ghost).error().kind,
            MapEditError::Kind::NoSuchJunction);
  EXPECT_EQ(d.connect_lanes(LaneRef{c, 0}, LaneRef{e, 0}, ghost).error().kind,
            MapEditError::Kind::NoSuchJunction);
  // One comparison covers all three refusals, since none of them may leave a link or a connection
  // behind.
  EXPECT_EQ(d, before);
}

TEST(ConnectLanes, IdentifiersLinksAndRefusals) {
  MapDescription d = empty_description();
  const RoadId main = add_road(d, straight_road({forward(), backward()}, "main", 80));
  const RoadId side = add_road(d, straight_road({forward(), backward()}, "side", 80, 80));
  const JunctionId j1 = d.add_junction("j1");

  auto through = d.connect_lanes(LaneRef{main, 0}, LaneRef{side, 1}, j1);
  ASSERT_TRUE(through.ok());
  // The identifier is made of the junction, the lane left and the lane entered, each lane as road
  // name and index.
  EXPECT_EQ(through->text(), "connection/j1/main_0/side_1");
  // main's forward lane leaves by its end; side's backward lane enters by its end.
  EXPECT_EQ(d.roads[0].successor, LinkSpec(j1));
  EXPECT_EQ(d.roads[1].successor, LinkSpec(j1));
  EXPECT_EQ(d.junctions[0].incoming_roads, (std::vector<RoadId>{main, side}));
  // The same call again gives the same identifier and records the movement twice.
  EXPECT_EQ(d.connect_lanes(LaneRef{main, 0}, LaneRef{side, 1}, j1)->text(),
            "connection/j1/main_0/side_1");
  EXPECT_EQ(d.connections.size(), 2u);

  // A fresh description is needed because the road ends above already lead to the junction and
  // would conflict with a direct link.
  MapDescription e = empty_description();
  const RoadId p = add_road(e, straight_road({forward(), backward()}, "main", 80));
  const RoadId q = add_road(e, straight_road({forward(), backward()}, "side", 80, 80));
  // A backward lane leaves by its road's start and enters the next by its end, so q's predecessor
  // and p's successor are set. The identifier has no junction part.
  auto direct = e.connect_lanes(LaneRef{q, 1}, LaneRef{p, 1}, std::nullopt);
  ASSERT_TRUE(direct.ok());
  EXPECT_EQ(direct->text(), "connection/side_1/main_1");
  EXPECT_EQ(e.roads[1].predecessor, LinkSpec(RoadEndpoint{p, End::End}));
  EXPECT_EQ(e.roads[0].successor, LinkSpec(RoadEndpoint{q, End::Start}));

  const RoadId solo = add_road(e, straight_road({forward()}, "solo", 80, 300));
  // Taken after solo is added, so the comparison sees only what the refused call did.
  const MapDescription before = e;
  auto self = e.connect_lanes(LaneRef{solo, 0}, LaneRef{solo, 0}, std::nullopt);
  ASSERT_FALSE(self.ok());
  EXPECT_EQ(self.error().kind, MapEditError::Kind::CannotConnect);
  EXPECT_EQ(self.error().reason, "a lane cannot connect to itself");
  EXPECT_EQ(e, before);
  // The lane entered is checked as well as the lane left: p's lane 0 exists, and the error names
  // side.
  EXPECT_EQ(e.connect_lanes(LaneRef{p, 0}, LaneRef{q, 9}, std::nullopt).error().message(),
            "road road/side has 2 lane(s); there is no lane at index 9");
}

// `link_roads` writes only the links and `add_movement` only the connection. The final count of
// one shows that linking recorded no movement and that the refused movement added nothing.
TEST(LinkRoadsAndMovements, AreEachWhole) {
  MapDescription d = empty_description();
  const RoadId a = add_road(d, straight_road({forward()}, "a", 80));
  const RoadId b = add_road(d, straight_road({forward()}, "b", 80, 80));
  // The far road is unknown, so the near road must not keep half a link.
  EXPECT_EQ(link_roads(d, a, End::End, RoadId("road/x"), End::Start, std::nullopt)
                .error()
                .message(),
            "no such road: road/x");
  EXPECT_FALSE(d.roads[0].successor.has_value());
  ASSERT_TRUE(link_roads(d, a, End::End, b, End::Start, std::nullopt).ok());
  EXPECT_TRUE(add_movement(d, LaneRef{a, 0}, LaneRef{b, 0}, std::nullopt).ok());
  EXPECT_FALSE(add_movement(d, LaneRef{a, 0}, LaneRef{b, 0}, JunctionId("junction/x")).ok());
  EXPECT_EQ(d.connections.size(), 1u);
}
