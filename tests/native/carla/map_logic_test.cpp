// The traffic-light map logic: the controller, junction and lane numbers of each light, the
// junction id texts, and the file's text (tests/data/carla/map_logic.carla).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "carla/carla_golden.hpp"
#include "carla/map_logic.hpp"
#include "opendrive/odr_fixtures.hpp"

namespace korvane::carla {
namespace {

using core::Side;
using opendrive::Controller;
using opendrive::OpenDriveIds;
using opendrive::testing::add_lane;
using opendrive::testing::line;

// The same id ties together a's successor, c's junction, the map's entry and the controllers built
// by hand below.
const core::JunctionId kJ("junction/j");

// Rules and controllers refer to objects by this id, so the name has to be the one given to
// add_object.
core::ObjectId id(const char* name) { return core::ObjectId::named(name); }

// Road a (right lanes 1 and 2) runs into junction j through connecting road c; lights l0
// and l1 stand on a, l0 switched by a traffic-light rule, and a sign beside them.
struct Crossing {
  core::Map map;
  core::LaneId a1, a2;
  // The lane ids come back from add_lane, so they are stored here for the tests to pass on as
  // governed lanes.
  Crossing() {
    core::Road& a = core::fixtures::add_road(map, "a", line({0, 0, 0}, {40, 0, 0}));
    a1 = add_lane(map, a, Side::Right, 1).id;
    a2 = add_lane(map, a, Side::Right, 2).id;
    // Set before the second add_road; a isn't used after that call, so nothing depends on the
    // reference outliving a change to the map's roads.
    a.link.successor = kJ;
    core::Road& c = core::fixtures::add_road(map, "c", line({40, 0, 0}, {60, 0, 0}));
    c.junction = kJ;
    add_lane(map, c, Side::Right, 1);
    // The junction lists both roads, but no lane of a is connected to c yet. One test below turns
    // on that difference.
    map.junctions.insert(kJ, core::Junction{kJ, "main", {core::RoadId("road/a")},
                                            {core::RoadId("road/c")}, std::nullopt});
    core::fixtures::add_object(map, "l0", core::TrafficLightObject{}, core::PointGeometry{},
                               {a1, a2});
    core::fixtures::add_object(map, "l1", core::TrafficLightObject{}, core::PointGeometry{},
                               {a2});
    core::fixtures::add_object(map, "s0", core::TrafficSignObject{"206"},
                               core::PointGeometry{}, {a1});
    // The rule names l0 and leaves out l1, so the map holds one light with a rule and one without.
    map.rules.push_back(core::TrafficLightRule{{id("l0")}, {}, {}});
  }
};

TEST(MapLogic, ControllersJunctionsAndLanesOfTheExport) {
  Crossing x;
  // Numbers are taken from the map as it stands, so the crossing has to be complete before this
  // call.
  const OpenDriveIds ids = OpenDriveIds::assign(x.map);
  const LightControllers controllers(opendrive::build_controllers(x.map));
  const LightTiming timing = light_timing(std::nullopt);
  // The last id belongs to no lane of the map and has to drop out without disturbing the two
  // before it.
  const std::vector<core::LaneId> lanes{x.a1, x.a2, core::LaneId("lane/missing")};
  const TrafficLightLogic l0 =
      traffic_light_logic(x.map, ids, controllers, id("l0"), lanes, "Town_TrafficLight_Post_0",
                          timing);
  EXPECT_EQ(l0.actor_name, "Town_TrafficLight_Post_0");
  EXPECT_EQ(l0.signal_id, *OpenDriveIds::signal_id(x.map, id("l0")));
  EXPECT_EQ(l0.group_id, "0");
  // The logic holds the junction as an integer while OpenDriveIds gives text, so the number is
  // turned back into text to compare.
  EXPECT_EQ(std::to_string(l0.junction_id), *OpenDriveIds::junction_id(x.map, kJ));
  // Right lanes keep their minus; a lane without an OpenDRIVE number is left out.
  EXPECT_EQ(l0.modules, (std::vector<std::vector<std::int64_t>>{{-1, -2}}));
  // Without furniture settings the default durations apply: 2, 10 and 3, with a blink interval of
  // 0.25.
  EXPECT_EQ(l0.red, 2.0);
  EXPECT_EQ(l0.green, 10.0);
  EXPECT_EQ(l0.amber, 3.0);
  EXPECT_EQ(l0.amber_blink, 0.25);
  // No light of the map is without a controller; an object that is no light is.
  const std::vector<core::LaneId> missing{core::LaneId("lane/missing")};
  const TrafficLightLogic stray =
      traffic_light_logic(x.map, ids, controllers, id("s0"), missing, "S", timing);
  EXPECT_EQ(stray.junction_id, -1);
  EXPECT_EQ(stray.group_id, "");
  EXPECT_EQ(stray.signal_id, *OpenDriveIds::signal_id(x.map, id("s0")));
  // With its one lane left out the outer list still holds one empty list; it doesn't become empty
  // itself.
  EXPECT_EQ(stray.modules, (std::vector<std::vector<std::int64_t>>{{}}));
  // An object the map doesn't hold gives an empty signal id rather than a failure.
  EXPECT_EQ(opendrive_signal_id(x.map, ids, id("nowhere")), "");
}

TEST(MapLogic, TheFirstControllerListingALightWins) {
  Crossing x;
  const OpenDriveIds ids = OpenDriveIds::assign(x.map);
  // The lists overlap on purpose: l0 is in controllers 1 and 2, l1 in 0 and 1, so a lookup that
  // let later entries overwrite earlier ones would give 2 and 1 instead of 1 and 0.
  std::vector<Controller> list{
      Controller{"0", "a", {id("l1")}, std::nullopt, std::nullopt},
      Controller{"1", "b", {id("l0"), id("l1")}, kJ, std::nullopt},
      Controller{"2", "c", {id("l0")}, std::nullopt, std::nullopt},
  };
  const LightControllers controllers(std::move(list));
  const LightTiming timing{1.0, 20.0, 4.5};
  const TrafficLightLogic l0 =
      traffic_light_logic(x.map, ids, controllers, id("l0"), {}, "L0", timing);
  EXPECT_EQ(l0.group_id, "1");
  EXPECT_EQ(std::to_string(l0.junction_id), *OpenDriveIds::junction_id(x.map, kJ));
  // A controller without junction: -1 with its id.
  const TrafficLightLogic l1 =
      traffic_light_logic(x.map, ids, controllers, id("l1"), {}, "L1", timing);
  EXPECT_EQ(l1.group_id, "0");
  // Controller 1 also lists l1 and has junction j, but the search doesn't go on to it for a
  // junction: group and junction come from the same controller.
  EXPECT_EQ(l1.junction_id, -1);
  EXPECT_EQ(l1.red, 1.0);
  EXPECT_EQ(l1.green, 20.0);
  EXPECT_EQ(l1.amber, 4.5);
  // A junction the export does not number.
  const LightControllers elsewhere(
      {Controller{"0", "a", {id("l0")}, core::JunctionId("junction/gone"), std::nullopt}});
  // The controller is found, but its junction isn't in the map and so has no number, which gives
  // -1 just as having no junction does.
  EXPECT_EQ(traffic_light_logic(x.map, ids, elsewhere, id("l0"), {}, "L0", timing).junction_id,
            -1);
}

TEST(MapLogic, AJunctionThePackagesFileDoesNotWriteIsNoLightsJunction) {
  // No ordinary road enters j, so the .xodr holds no junction j and no light may name it; once
  // a's lane enters c, it does.
  for (const bool entered : {false, true}) {
    SCOPED_TRACE(entered);
    Crossing x;
    if (entered) {
      // The connection has to be in the map before the ids and controllers below are made from it.
      // It joins the end of a1 to the start of c's first lane.
      opendrive::testing::add_connection(x.map, x.a1, core::End::End, core::LaneId("lane/c/0"),
                                         core::End::Start, kJ);
    }
    const OpenDriveIds ids = OpenDriveIds::assign(x.map);
    // package_controllers makes the difference here: the first test passes build_controllers
    // straight on and gets j's number with no lane connected.
    const LightControllers controllers(
        package_controllers(x.map, opendrive::build_controllers(x.map)));
    const TrafficLightLogic l0 = traffic_light_logic(x.map, ids, controllers, id("l0"), {}, "L0",
                                                     light_timing(std::nullopt));
    // The controller itself stays in both cases; what it loses without the connection is its
    // junction.
    EXPECT_EQ(l0.group_id, "0");
    EXPECT_EQ(std::to_string(l0.junction_id),
              entered ? *OpenDriveIds::junction_id(x.map, kJ) : "-1");
  }
}

TEST(MapLogic, JunctionIdTexts) {
  // The whole text must be one number with at most one sign, and -1 stands for failure. The
  // largest 64-bit value is kept and one more gives -1, while the smallest is still read. That one
  // is written with numeric_limits because C++ has no literal for it: the minus would apply to a
  // positive number that doesn't fit.
  const struct {
    const char* text;
    std::int64_t number;
  } cases[] = {
      {"+7", 7},   {"-3", -3}, {"0", 0},  {"12", 12}, {"", -1},   {"+", -1}, {"-", -1},
      {"7x", -1},  {"+-3", -1}, {" 7", -1}, {"9223372036854775807", 9223372036854775807},
      {"9223372036854775808", -1}, {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
  };
  for (const auto& c : cases) EXPECT_EQ(opendrive_junction_number(c.text), c.number) << c.text;
}

TEST(MapLogic, TextOfTheDefaultTiming) {
  // Default settings must give the same durations as no settings at all, as the text checked below
  // shows.
  const LightTiming timing = light_timing(FurnitureSettings{});
  // Designated initialisers have to follow the order of the members' declaration. The blink
  // interval isn't set here, so the 0.25 in the text comes from the struct's own default.
  TrafficLightLogic first{.actor_name = "Town_TrafficLight_Post_0",
                          .signal_id = "3",
                          .junction_id = 7,
                          .group_id = "0",
                          .red = timing.red,
                          .green = timing.green,
                          .amber = timing.amber,
                          .modules = {{-1, -2, 1}}};
  // The copy keeps the timing, and the fields that may be missing are then emptied, so the text
  // covers a light without signal, junction, controller or lanes.
  TrafficLightLogic second = first;
  second.actor_name = "Town_TrafficLight_Post_1";
  second.signal_id = "";
  second.junction_id = -1;
  second.group_id = "";
  second.modules = {{}};
  const std::vector<TrafficLightLogic> lights{first, second};
  const std::string text = map_logic_json(lights);
  testing::expect_carla_golden("map_logic.carla", text);
  // Spelled out besides the golden file, so that whole durations keep their decimal, 2.0 and not
  // 2, even if that file is written anew.
  EXPECT_NE(text.find("      \"Timing\": {\n"
                      "        \"RedDuration\": 2.0,\n"
                      "        \"GreenDuration\": 10.0,\n"
                      "        \"AmberDuration\": 3.0,\n"
                      "        \"AmberBlinkInterval\": 0.25\n"
                      "      },\n"),
            std::string::npos);
  // No lights still give a complete object with an empty list on one line and a final newline.
  EXPECT_EQ(map_logic_json({}), "{\n  \"TrafficLights\": []\n}\n");
}

}  // namespace
}  // namespace korvane::carla
