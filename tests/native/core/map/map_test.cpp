/*
 * Checks that a Map starts empty apart from its metadata, that equality looks at contents down to
 * nested fields, and that RoadLink changes one side at a time. metadata() and road() return the
 * same values on each call, so two maps filled from them should be equal until a test alters one.
 */
#include <gtest/gtest.h>

#include "core/map/map.hpp"

using namespace korvane::core;

namespace {

MapMetadata metadata() {
  MapMetadata m;
  m.name = "town";
  m.origin = GeoOrigin{48.1, 11.5, 520};
  m.projection = Projection::Utm;
  m.handedness = Handedness::LeftHand;
  m.sampling = SamplingConfig{0.5};
  return m;
}

// The predecessor is a road end and the successor a junction, so both kinds of link target take
// part in comparisons and in set_end.
Road road(const char* name) {
  Road r;
  r.id = RoadId::named(name);
  r.reference_line = Curve{Line3{{0, 0, 0}, {10, 0, 0}}};
  r.lane_offset = Poly3Profile{{Poly3Piece{}}};
  r.superelevation = Poly3Profile{{Poly3Piece{}}};
  r.link.predecessor = RoadEndpoint{RoadId::named("before"), End::End};
  r.link.successor = JunctionId::named("j0");
  return r;
}

}  // namespace

TEST(Map, NewMapIsEmptyWithItsMetadata) {
  const Map map(metadata());
  EXPECT_TRUE(map.roads.empty());
  EXPECT_TRUE(map.lanes.empty());
  EXPECT_TRUE(map.objects.empty());
  EXPECT_TRUE(map.interchanges.empty());
  EXPECT_TRUE(map.rules.empty());
  for ([[maybe_unused]] const Road& r : map.roads) ADD_FAILURE();
  EXPECT_EQ(map.metadata, metadata());
}

TEST(Map, EqualityComparesContentsNotIndexes) {
  Map a(metadata());
  Map b(metadata());
  EXPECT_EQ(a, b);
  // Each arena has its own hash index; two builds of one description compare equal.
  for (Map* map : {&a, &b}) {
    // insert gives a false result when the entry went in, hence ASSERT_FALSE for success.
    ASSERT_FALSE(map->roads.insert(RoadId::named("a"), road("a")));
    ASSERT_FALSE(map->roads.insert(RoadId::named("b"), road("b")));
    map->rules.push_back(SpeedLimitRule{SpeedLimit{10}, {LaneId("lane/a/0")}});
  }
  EXPECT_EQ(a, b);

  // A span added deep inside one road must reach the comparison of whole maps, so equality cannot
  // stop at the ids.
  b.roads.get_mut(RoadId::named("b"))->structure.spans.push_back({1, 2, StructureId::named("s")});
  EXPECT_NE(a, b);
  Map c(metadata());
  c.metadata.name.reset();
  EXPECT_NE(Map(metadata()), c);
}

TEST(RoadLink, SetEndReplacesOneSide) {
  RoadLink link = road("x").link;
  link.set_end(End::End, std::nullopt);
  // End::End stands for the successor and End::Start for the predecessor. Passing nullopt clears
  // the named side and leaves the other alone.
  EXPECT_FALSE(link.successor);
  ASSERT_TRUE(link.predecessor);
  EXPECT_EQ(std::get<RoadEndpoint>(*link.predecessor).road, RoadId::named("before"));

  link.set_end(End::Start, LinkTarget{JunctionId::named("j1")});
  EXPECT_EQ(link.predecessor, LinkTarget{JunctionId::named("j1")});
  EXPECT_FALSE(link.successor);
}
