/*
 * Checks how corridor roads, crossroads and auto-structure roads become the road lists the
 * motorway steps work through, and when those steps run at all. The maps are filled by hand: the
 * list tests insert junctions that name roads the map does not hold, so they exercise matching by
 * id alone, while the tests that look a road up add the fixture's road main first. Expected lists
 * are compared whole, so both order and repeats matter.
 */
#include "environment/motorway/stage_road_lists.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures/built_maps.hpp"

namespace korvane::environment {
namespace {

using core::RoadId;

RoadId road(const char* name) { return RoadId::named(name); }

// Keeps the order and any repeats of the names, which the expected lists below depend on.
std::vector<RoadId> roads(std::initializer_list<const char*> names) {
  std::vector<RoadId> out;
  for (const char* name : names) out.push_back(road(name));
  return out;
}

void add_junction(core::Map& map, const char* name, std::initializer_list<const char*> incoming,
                  std::initializer_list<const char*> connecting) {
  const core::JunctionId id = core::JunctionId::named(name);
  // The id is both the map's key and the record's own id, and the two must agree. The roads named
  // need not be on the map.
  map.junctions.insert(id, core::Junction{id, std::nullopt, roads(incoming), roads(connecting), {}});
}

TEST(StageRoadLists, JunctionsLendTheirConnectingRoadsToTheOneCorridorTheyServe) {
  core::Map map;
  add_junction(map, "both_m1", {"a", "b"}, {"c1", "c2"});
  // d belongs to m2, so the incoming roads disagree and c3 is left out. Likewise c4 below, since s
  // has no corridor entry, and c5, since no incoming road says which corridor it would serve.
  add_junction(map, "m1_and_m2", {"a", "d"}, {"c3"});
  add_junction(map, "m1_and_street", {"a", "s"}, {"c4"});
  add_junction(map, "none_incoming", {}, {"c5"});
  // a counts with its first entry, m1; corridor names are compared byte for byte.
  add_junction(map, "a_again", {"a"}, {"c6"});
  add_junction(map, "case", {"a", "e"}, {"c7"});
  const std::vector<CorridorRoad> given{
      {road("a"), "m1"}, {road("b"), "m1"}, {road("d"), "m2"}, {road("a"), "m2"}, {road("e"), "M1"}};

  // The given entries come first and unchanged, a's second one under m2 included; the lent roads
  // follow, each with the corridor of its junction.
  EXPECT_EQ(working_corridor_roads(map, given),
            (std::vector<CorridorRoad>{{road("a"), "m1"},
                                       {road("b"), "m1"},
                                       {road("d"), "m2"},
                                       {road("a"), "m2"},
                                       {road("e"), "M1"},
                                       {road("c1"), "m1"},
                                       {road("c2"), "m1"},
                                       {road("c6"), "m1"}}));
}

TEST(StageRoadLists, EarthworkRoadsInTheirFourParts) {
  core::Map map;
  // Held through two different lists: a is a working road and x a crossroads. In the next junction
  // s is in neither, so j3 stays out.
  add_junction(map, "held", {"a", "x"}, {"j1", "j2"});
  add_junction(map, "not_held", {"a", "s"}, {"j3"});
  // With no incoming road there is none that is not held, so j4 is taken, whereas
  // working_corridor_roads leaves such a junction's roads out.
  add_junction(map, "none_incoming", {}, {"j4"});
  const std::vector<CorridorRoad> working{{road("a"), "m1"}, {road("b"), "m1"}, {road("a"), "m1"}};

  // The working roads with their repeat, the crossroads, the auto-structure roads not held
  // (b is, x is not), then the connecting roads of the junctions whose incoming roads are held.
  EXPECT_EQ(stage_earthwork_roads(map, working, roads({"x"}), roads({"b", "y", "y"})),
            roads({"a", "b", "a", "x", "y", "j1", "j2", "j4"}));
}

// a is already among the given entries and keeps m1, so only c is appended, with an empty
// corridor.
TEST(StageRoadLists, EntriesGiveARoadOnceWithItsCorridor) {
  const std::vector<CorridorRoad> given{{road("a"), "m1"}, {road("b"), "m2"}};
  EXPECT_EQ(earthwork_road_entries(given, roads({"c", "a"})),
            (std::vector<ProfileRoad>{{road("a"), "m1"}, {road("b"), "m2"}, {road("c"), {}}}));
}

// Working roads are looked at before the second list, so gone is reported ahead of lost.
TEST(StageRoadLists, TheFirstRoadOffTheMap) {
  core::Map map;
  core::fixtures::add_main(map);
  const std::vector<CorridorRoad> working{{road("main"), "m1"}, {road("gone"), "m1"}};
  EXPECT_EQ(first_road_off_map(map, working, roads({"lost"})), road("gone"));
  EXPECT_EQ(first_road_off_map(map, {}, roads({"main", "lost"})), road("lost"));
  // The view covers just the first working entry, main, which leaves gone out and gives an empty
  // result.
  EXPECT_FALSE(first_road_off_map(map, {working.data(), 1}, roads({"main"})));
}

TEST(StageRoadLists, WhenTheMotorwayStepsRun) {
  const struct {
    const char* what;
    bool corridor, auto_road, structure;
    core::RoadForm form;
    bool runs;
  } cases[] = {
      {"streets only", false, false, false, core::RoadForm::Unspecified, false},
      {"a corridor", true, false, false, core::RoadForm::Unspecified, true},
      {"an auto-structure road", false, true, false, core::RoadForm::Unspecified, true},
      {"a structure", false, false, true, core::RoadForm::Unspecified, true},
      {"a motorway", false, false, false, core::RoadForm::Motorway, true},
      {"a slip road", false, false, false, core::RoadForm::SlipRoad, true},
      {"a dual carriageway", false, false, false, core::RoadForm::MultipleCarriageway, false},
  };
  for (const auto& c : cases) {
    core::Map map;
    core::fixtures::add_main(map);
    core::fixtures::road_of(map, road("main")).form = c.form;
    if (c.structure) {
      core::Structure structure;
      structure.id = core::StructureId("structure/s");
      // Copied out beforehand because the order in which arguments are evaluated is not fixed:
      // structure.id read in the same call as the move could be read too late.
      const core::StructureId id = structure.id;
      map.structures.insert(id, std::move(structure));
    }
    EnvironmentSpec spec;
    if (c.corridor) spec.corridors.push_back(CorridorSpec{});
    if (c.auto_road) spec.auto_structure_roads.push_back(road("main"));
    EXPECT_EQ(motorway_steps_needed(map, spec), c.runs) << c.what;
  }
}

}  // namespace
}  // namespace korvane::environment
