// The numbering of a map's elements and the three one-element queries.
#include <gtest/gtest.h>

#include "opendrive/opendrive_ids.hpp"
#include "opendrive/odr_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using namespace testing;

void add_junction(core::Map& map, std::string_view name) {
  // The tests look this junction up by its full text: the name "j" gives the identifier
  // "junction/j".
  const core::JunctionId id = core::JunctionId::named(name);
  map.junctions.insert(id, core::Junction{id, std::nullopt, {}, {}, std::nullopt});
}

void add_building(core::Map& map, std::string_view name) {
  const core::BuildingId id = core::BuildingId::named(name);
  map.buildings.insert(id, core::Building{id, {}, "house", std::nullopt});
}

// Each of the `carried` spans covers the same stretch of road/r. The deck test adds no such road
// to its map, so the deck numbers there come from the count of spans alone.
void add_structure(core::Map& map, std::string_view name, std::size_t carried) {
  core::Structure structure;
  structure.id = core::StructureId::named(name);
  structure.kind = core::Bridge{};
  for (std::size_t i = 0; i < carried; ++i) {
    structure.carries.push_back(core::RoadSpan{core::RoadId("road/r"), 0, 1});
  }
  // The identifier is copied out first because arguments are evaluated in no fixed order: the move
  // could otherwise empty the structure before its `id` is read as the key.
  const core::StructureId id = structure.id;
  map.structures.insert(id, std::move(structure));
}

// Junction numbers start at the count of roads, whatever the order of insertion: j goes in before
// the three roads (0 to 2) and still gets 3, and k gets 4.
TEST(OpenDriveIds, JunctionsFollowTheRoads) {
  core::Map map;
  add_junction(map, "j");
  // The static query numbers the map as it stands at the call, so with no road yet j is 0 here.
  EXPECT_EQ(OpenDriveIds::junction_id(map, core::JunctionId("junction/j")), "0");
  for (const char* name : {"a", "b", "c"}) add_road(map, name, line({0, 0, 0}, {10, 0, 0}));
  add_junction(map, "k");
  const OpenDriveIds ids = OpenDriveIds::assign(map);
  EXPECT_EQ(*ids.require_road(core::RoadId("road/c")), "2");
  EXPECT_EQ(*ids.require_junction(core::JunctionId("junction/j")), "3");
  EXPECT_EQ(*ids.require_junction(core::JunctionId("junction/k")), "4");
  EXPECT_EQ(OpenDriveIds::junction_id(map, core::JunctionId("junction/none")), std::nullopt);
}

TEST(OpenDriveIds, RecordsAnswerByPositionAndCopiesByIdentifier) {
  core::Map map;
  for (const char* name : {"a", "b", "c"}) add_road(map, name, line({0, 0, 0}, {10, 0, 0}));
  const OpenDriveIds ids = OpenDriveIds::assign(map);
  // This refers to road b inside the arena and stays valid because no road is added after it.
  const core::Road& held = map.roads[1];
  core::Road copy = held;
  EXPECT_EQ(*ids.require_road(held), "1");
  EXPECT_EQ(*ids.require_road(copy), "1");
  // Only the identifier changes, which is enough to lose the number: a copy outside the arena has
  // no position to answer by.
  copy.id = core::RoadId("road/gone");
  EXPECT_EQ(ids.require_road(copy).error(), OpenDriveExportError::missing_id("road/gone"));
  EXPECT_EQ(ids.require_road(core::RoadId("road/gone")).error(),
            OpenDriveExportError::missing_id("road/gone"));
}

// One count runs on from buildings to decks, one number per carried span: b0 and b1 take 0 and 1,
// "empty" takes none, "three" takes 2 to 4 and "one" takes 5.
TEST(OpenDriveIds, BuildingsFollowObjectsAndDecksFollowBuildings) {
  core::Map map;
  add_building(map, "b0");
  add_building(map, "b1");
  add_structure(map, "empty", 0);
  add_structure(map, "three", 3);
  add_structure(map, "one", 1);
  const OpenDriveIds ids = OpenDriveIds::assign(map);
  EXPECT_EQ(*ids.building(core::BuildingId("building/b0")), "0");
  EXPECT_EQ(*ids.building(core::BuildingId("building/b1")), "1");
  EXPECT_EQ(ids.deck(core::StructureId("structure/empty"), 0), nullptr);
  EXPECT_EQ(*ids.deck(core::StructureId("structure/three"), 0), "2");
  EXPECT_EQ(*ids.deck(core::StructureId("structure/three"), 2), "4");
  EXPECT_EQ(*ids.deck(core::StructureId("structure/one"), 0), "5");
}

TEST(OpenDriveIds, LanesAreSignedOrdinalsAndObjectsShareOneSequence) {
  core::Map map;
  core::Road& road = add_road(map, "r", line({0, 0, 0}, {10, 0, 0}));
  // The identifier is copied, since the reference add_lane returns lasts only until the next lane
  // is added.
  const core::LaneId left = add_lane(map, road, core::Side::Left, 2).id;
  const core::LaneId right = add_lane(map, road, core::Side::Right, 2).id;
  add_object(map, "stop", core::StopLineObject{}, core::PointGeometry{}, {right});
  add_object(map, "sign", core::TrafficSignObject{"274"}, core::PointGeometry{}, {right});
  add_building(map, "b");
  const OpenDriveIds ids = OpenDriveIds::assign(map);
  // Each lane is alone on its side yet numbered 2 or -2, so the number is the stated ordinal,
  // positive on the left, and not a count of lanes.
  EXPECT_EQ(*ids.require_lane(left), 2);
  EXPECT_EQ(*ids.require_lane(right), -2);
  EXPECT_EQ(*ids.building(core::BuildingId("building/b")), "2");

  // The stop line holds 0 in the shared sequence but is no signal, so the query gives nothing for
  // it and the sign keeps 1.
  EXPECT_EQ(OpenDriveIds::signal_id(map, core::ObjectId("object/stop")), std::nullopt);
  EXPECT_EQ(OpenDriveIds::signal_id(map, core::ObjectId("object/sign")), "1");
  EXPECT_EQ(OpenDriveIds::lane_id(map, right), (std::pair<std::string, std::int64_t>{"0", -2}));
  EXPECT_EQ(OpenDriveIds::lane_id(map, core::LaneId("lane/none/0")), std::nullopt);
}

TEST(OpenDriveIds, AnElementNotNumberedIsAMissingId) {
  const core::Map map;
  const OpenDriveIds ids = OpenDriveIds::assign(map);
  const auto missing = ids.require_road(core::RoadId("road/r7"));
  // The test stops here if a number was found, since the next line reads the error.
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "no OpenDRIVE id was assigned to road/r7");
  EXPECT_FALSE(ids.require_lane(core::LaneId("lane/r7/0")).ok());
  EXPECT_FALSE(ids.require_object(core::ObjectId("object/o")).ok());
}

}  // namespace
}  // namespace korvane::opendrive
