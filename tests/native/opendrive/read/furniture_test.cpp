// Furniture of a read: signals, lamps, signal references, objects by type, buildings,
// crosswalks, stop lines, controllers and junction priorities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/map/queries.hpp"
#include "opendrive/read/furniture/object_ids.hpp"
#include "opendrive/read/furniture/read_furniture.hpp"
#include "opendrive/read/read_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using testing::document;
using testing::lane;
using testing::link_to;
using testing::read_failure;
using testing::read_ok;
using testing::road;
using testing::section;
using testing::without_georeference;

// The text for a count of one. Cases that count two spell out the plural, since the noun, the verb
// and "their section" change with it.
constexpr const char* kNoLanes =
    "1 signal or object names no lanes, and is read as governing every lane of its section that "
    "runs the way it faces";

// The warning is one line whatever the count: `n` is the number of buildings read, not of their
// parts, so a building with two outlines still expects `flat(1)`.
std::string flat(std::size_t n) {
  return n == 1 ? "an outline is a ring of corner heights and has no ridge in it, so 1 building is "
                  "read with a flat roof"
                : support::format("an outline is a ring of corner heights and has no ridge in "
                                  "it, so {} buildings are read with flat roofs",
                                  n);
}
// `n` counts junction mouths, not lights or controllers: two controllers that stop traffic at the
// same mouth still give 1.
std::string drawn_stop_lines(std::size_t n) {
  return n == 1 ? "1 junction mouth has traffic lights and no stop line, and is read with one "
                  "drawn across the end of the lanes that stop there"
                : support::format("{} junction mouths have traffic lights and no stop line, and "
                                  "are read with one drawn across the end of the lanes that stop "
                                  "there",
                                  n);
}

// Road 1: 50 m along +x, lanes 1 (backward), -1 and -2, with these objects and signals.
std::string one_road(std::string_view objects, std::string_view signals = "") {
  // The arguments of `road` are id, x, y, heading, length, lane section, links, junction, objects
  // and signals. The road has no links and lies outside any junction (-1), so what a case reports
  // comes from its objects and signals alone.
  return road("1", 0, 0, 0, 50, section(0, lane(1), lane(-1) + lane(-2)), "", "-1", objects,
              signals);
}

// `attributes` goes in as written, so a case can leave out `dynamic`, `type` or `orientation`
// altogether, which is not the same as giving them empty. `body` takes the child elements, such as
// `<validity>` or `<userData>`.
std::string signal(std::string_view id, std::string_view attributes, std::string_view body = "",
                   double s = 10) {
  return support::format("<signal id=\"{}\" s=\"{}\" t=\"-3\" zOffset=\"2\" {}>{}</signal>", id,
                         s, attributes, body);
}

// Both ends of the range are included, so this names lanes -2 and -1. A signal or object that
// carries it names its lanes and raises no warning about naming none.
const char* kRightLanes = "<validity fromLane=\"-2\" toLane=\"-1\"/>";

// The pointers lead into `read`, which must outlive the list. The order is that of the map's own
// objects, so index 0 is the first one placed.
std::vector<const core::MapObject*> objects(const ReadMap& read) {
  std::vector<const core::MapObject*> out;
  for (const core::MapObject& object : read.network.objects) out.push_back(&object);
  return out;
}

// Gives each lane as its road and signed file number, so expectations read like the file: ordinal
// 2 on the right of road 1 becomes "road/1:-2", and ordinal 1 on the left becomes "road/1:1". Each
// id must be in the network, as the lane found is used at once.
std::vector<std::string> lane_numbers(const ReadMap& read, const std::vector<core::LaneId>& ids) {
  std::vector<std::string> out;
  for (const core::LaneId& id : ids) {
    const core::Lane* lane = read.network.lanes.get(id);
    // The ordinal is made a signed 64-bit number before it is negated, because negating an
    // unsigned one would wrap to a huge value.
    const auto ordinal = static_cast<std::int64_t>(lane->ordinal);
    out.push_back(support::format("{}:{}", lane->road,
                                  lane->side == core::Side::Left ? ordinal : -ordinal));
  }
  return out;
}

TEST(ReadSignals, LightOrSignAndCodes) {
  // Type 1000001 makes a light even with dynamic="no", and dynamic="YES" makes one in any case of
  // letters. The type is compared exactly: with a trailing space it is a sign, whose code keeps
  // the space. A subtype is trimmed and joined with a hyphen, so " 10 " gives "274-10", while -1,
  // an empty one and a missing one add nothing.
  const struct {
    std::string attributes;
    bool light;
    std::string code;
  } cases[] = {
      {"dynamic=\"no\" type=\"1000001\"", true, ""},
      {"dynamic=\"YES\" type=\"206\"", true, ""},
      {"dynamic=\"no\" type=\"1000001 \"", false, "1000001 "},
      {"type=\"274\" subtype=\"-1\"", false, "274"},
      {"type=\"274\" subtype=\"\"", false, "274"},
      {"type=\"274\" subtype=\" -1 \"", false, "274"},
      {"type=\"274\" subtype=\" 10 \"", false, "274-10"},
      {"type=\"274\"", false, "274"},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(one_road("", signal("5", c.attributes, kRightLanes)));
    const auto all = objects(read);
    // Asserted and not merely expected, because the lines below index the first object.
    ASSERT_EQ(all.size(), 1u) << c.attributes;
    if (c.light) {
      EXPECT_TRUE(std::holds_alternative<core::TrafficLightObject>(all[0]->kind)) << c.attributes;
    } else {
      ASSERT_TRUE(std::holds_alternative<core::TrafficSignObject>(all[0]->kind)) << c.attributes;
      EXPECT_EQ(std::get<core::TrafficSignObject>(all[0]->kind).code, c.code);
    }
    EXPECT_EQ(all[0]->id.str(), "object/5");
    // The validity runs from -2 to -1, yet the lanes are listed outwards from the reference line,
    // -1 first.
    EXPECT_EQ(lane_numbers(read, all[0]->lanes),
              (std::vector<std::string>{"road/1:-1", "road/1:-2"}));
  }
}

TEST(ReadSignals, Lamps) {
  using core::Arrow;
  using core::LampColor;
  // An entry is a list of key=value fields split at semicolons, with spaces around either part
  // ignored. Keys must match in case, while colours and arrows need not. A missing coordinate, an
  // unknown colour or arrow, an overflow such as 1e999 or a trailing semicolon refuses the whole
  // lamp. An unreadable field does no harm if a readable one of the same key follows: "x=oops;x=1"
  // gives x = 1.
  const struct {
    const char* value;
    std::optional<core::LightBulb> lamp;
  } cases[] = {
      {"color=red;x=1;y=2;z=3", core::LightBulb{{1, 2, 3}, LampColor::Red, std::nullopt}},
      {"color=Yellow;arrow=UP_LEFT;x=1;y=2;z=3",
       core::LightBulb{{1, 2, 3}, LampColor::Yellow, Arrow::UpLeft}},
      {" color = green ; x=1 ;y=2;z=3", core::LightBulb{{1, 2, 3}, LampColor::Green, std::nullopt}},
      {"color=red;x=1;y=2;z=3;", std::nullopt},
      {"color=red;x=1;y=2", std::nullopt},
      {"color=red;x=oops;x=1;y=2;z=3", core::LightBulb{{1, 2, 3}, LampColor::Red, std::nullopt}},
      {"color=red;x=1e999;y=2;z=3", std::nullopt},
      {"Color=red;x=1;y=2;z=3", std::nullopt},
      {"color=blue;x=1;y=2;z=3", std::nullopt},
      {"color=red;arrow=sideways;x=1;y=2;z=3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(read_lamp(std::string(c.value)), c.lamp) << c.value;
  // A `<userData>` without a `value` reaches the reader as no string at all, and gives no lamp
  // just as an empty one does.
  EXPECT_EQ(read_lamp(std::nullopt), std::nullopt);

  // Three entries, two unreadable: one lamp, the light counted once.
  const std::string bulbs =
      std::string(kRightLanes) +
      "<userData code=\"lightBulb\" value=\"color=red;x=1;y=2;z=3\"/>"
      "<userData code=\"lightBulb\" value=\"color=red\"/>"
      "<userData code=\"lightBulb\"/><userData code=\"lightbulb\" value=\"x\"/>";
  // The fourth entry spells its code `lightbulb`; codes are matched by case, so it is neither a
  // lamp nor an unreadable one. Of the other three, one has no position and one has no value.
  const ReadMap read = read_ok(one_road("", signal("5", "dynamic=\"yes\" height=\"0.9\"", bulbs)));
  // The list made by `objects` is gone after this line, but its pointer led into `read`, so the
  // reference stays good.
  const auto& head = std::get<core::TrafficLightObject>(objects(read)[0]->kind).head;
  EXPECT_EQ(head.bulbs.size(), 1u);
  EXPECT_EQ(head.height, 0.9);
  EXPECT_EQ(without_georeference(read.warnings),
            std::vector<std::string>{
                "1 `<userData code=\"lightBulb\">` of traffic lights does not say a lamp's colour "
                "and position the way the writer does, and is not read"});
}

TEST(ReadSignals, ReferencesAndSharedIds) {
  // Every reference here names signal 5 and stands at s = 20 of the road that holds it. Its own
  // orientation and validity, not the signal's, choose lanes on that road.
  const auto reference = [](std::string_view orientation, std::string_view validity = "") {
    return support::format("<signalReference id=\"5\" s=\"20\" orientation=\"{}\">{}"
                           "</signalReference>",
                           orientation, validity);
  };
  // Road 2 has a lane each way; road 3 only lanes running forward.
  const auto second = [&](std::string_view orientation, std::string_view validity = "") {
    return road("2", 0, 50, 0, 50, section(0, lane(1), lane(-1)), "", "-1", "",
                reference(orientation, validity));
  };
  const auto one_way = [&](std::string_view orientation) {
    // With no left lane, a "-" orientation finds nothing to govern on this road, while "+" finds
    // lane -1.
    return road("3", 0, 80, 0, 50, section(0, "", lane(-1)), "", "-1", "",
                reference(orientation));
  };
  const std::string forward = "type=\"206\" orientation=\"+\"";
  const std::string left_out =
      "1 `<signalReference>` governs no lane of the road it stands on, and is left out; the "
      "signal it refers to is read without it";
  // One signal gathers the lanes of its own road first and then those of its references.
  // Orientation "+" picks the right-hand lanes, "-" the left-hand ones, and none picks both. The
  // signal and each reference count separately as naming no lanes: in the first case neither has a
  // validity, so the count is 2, and in the second only the reference lacks one, so it is 1.
  const struct {
    const char* name;
    std::string body;
    std::vector<std::string> lanes;
    std::vector<std::string> warnings;
  } cases[] = {
      {"no validity: its own road's lanes, then the references'",
       one_road("", signal("5", "type=\"206\"")) + second("-"),
       {"road/1:-1", "road/1:-2", "road/1:1", "road/2:1"},
       {support::format("2 signals or objects name no lanes, and are read as governing every "
                        "lane of their section that runs the way they face")}},
      {"with validity: its own, then the references'",
       one_road("", signal("5", "type=\"206\"", kRightLanes)) + second("-"),
       {"road/1:-1", "road/1:-2", "road/2:1"}, {kNoLanes}},
      {"a reference facing a way with no lane: left out and named, the signal kept",
       one_road("", signal("5", forward)) + one_way("-"), {"road/1:-1", "road/1:-2"},
       {"2 signals or objects name no lanes, and are read as governing every lane of their "
        "section that runs the way they face",
        left_out}},
      {"a reference from a road running the same way",
       one_road("", signal("5", forward)) + one_way("+"),
       {"road/1:-1", "road/1:-2", "road/3:-1"},
       {"2 signals or objects name no lanes, and are read as governing every lane of their "
        "section that runs the way they face"}},
      // Its validity, not its orientation, says which of its road's lanes it names.
      {"a reference with a validity of its own",
       one_road("", signal("5", "type=\"206\"", kRightLanes)) +
           second("+", "<validity fromLane=\"1\" toLane=\"1\"/>"),
       {"road/1:-1", "road/1:-2", "road/2:1"}, {}},
      {"a reference from a road of the other direction",
       one_road("", signal("5", forward)) + second("-"),
       {"road/1:-1", "road/1:-2", "road/2:1"},
       {"2 signals or objects name no lanes, and are read as governing every lane of their "
        "section that runs the way they face"}},
      {"its own road facing a way with no lane, its reference's lanes kept",
       one_road("", signal("5", "type=\"206\" orientation=\"-\" ",
                           "<validity fromLane=\"3\" toLane=\"4\"/>")) +
           second("-"),
       {"road/2:1"}, {kNoLanes}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(c.body);
    // A reference never places an object of its own: whatever it adds or fails to add, there is
    // one signal.
    ASSERT_EQ(objects(read).size(), 1u) << c.name;
    EXPECT_EQ(lane_numbers(read, objects(read)[0]->lanes), c.lanes) << c.name;
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.name;
  }
  // Where the reference left out stands in the file.
  const ReadMap named = read_ok(one_road("", signal("5", forward)) + one_way("-"));
  // The expected warnings in the table carry no places, so the place is looked for here in the
  // warning as the reader gave it.
  EXPECT_NE(named.warnings.back().find("road 3, signalReference 5"), std::string::npos)
      << named.warnings.back();

  // Two signals of one id on two roads: both placed, the controller takes the first.
  const ReadMap read = read_ok(
      one_road("", signal("5", "dynamic=\"yes\"", kRightLanes)) +
      road("2", 0, 50, 0, 50, section(0, lane(1), lane(-1)), "", "-1", "",
           signal("5", "dynamic=\"yes\"", "<validity fromLane=\"-1\" toLane=\"-1\"/>")) +
      "<controller id=\"c\"><control signalId=\"5\"/></controller>");
  ASSERT_EQ(objects(read).size(), 2u);
  // The second signal cannot take an id already in use and gets the suffix "-1"; neither is
  // dropped.
  EXPECT_EQ(objects(read)[1]->id.str(), "object/5-1");
  ASSERT_EQ(read.network.rules.size(), 1u);
  // The controller knows only the file's id 5, which now fits two objects, and must settle on the
  // one that kept the plain id.
  EXPECT_EQ(std::get<core::TrafficLightRule>(read.network.rules[0]).lights,
            std::vector<core::ObjectId>{core::ObjectId("object/5")});
}

// Roads 1 (incoming, lanes 1, -1, -2, ending at junction 9), 2 and 3 inside junction 9
// (continuing -1 and -2 from road 1), and 4 leaving it; `signals1` on road 1, `signals2`
// on road 2, `objects1` on road 1, `extra` after the roads.
std::string junction_network(std::string_view signals1, std::string_view signals2 = "",
                             std::string_view objects1 = "", std::string_view extra = "") {
  // Roads 2 and 3 share the same two links. Both start at road 1's end, x = 50, and run 10 m to
  // road 4's start at x = 60. Road 3 is shifted to y = -3.5, so that its only lane, -1, lines up
  // with lane -2 of roads 1 and 4.
  const std::string to1 = link_to("predecessor", "road", "1", "end");
  const std::string to4 = link_to("successor", "road", "4", "start");
  return "<junction id=\"9\"><connection id=\"0\" incomingRoad=\"1\" connectingRoad=\"2\" "
         "contactPoint=\"start\"><laneLink from=\"-1\" to=\"-1\"/></connection>"
         "<connection id=\"1\" incomingRoad=\"1\" connectingRoad=\"3\" contactPoint=\"start\">"
         "<laneLink from=\"-2\" to=\"-1\"/></connection></junction>" +
         road("1", 0, 0, 0, 50, section(0, lane(1), lane(-1) + lane(-2)),
              link_to("successor", "junction", "9"), "-1", objects1, signals1) +
         road("2", 50, 0, 0, 10, section(0, "", lane(-1, "<successor id=\"-1\"/>")), to1 + to4,
              "9", "", signals2) +
         road("3", 50, -3.5, 0, 10, section(0, "", lane(-1, "<successor id=\"-2\"/>")),
              to1 + to4, "9") +
         road("4", 60, 0, 0, 50, section(0, lane(1), lane(-1) + lane(-2)),
              link_to("predecessor", "junction", "9")) +
         std::string(extra);
}

TEST(ReadSignals, LightsInsideAJunctionGovernItsApproaches) {
  // On roads 2 and 3 lane -1 is the only lane, so the same validity serves wherever the light is
  // put inside the junction.
  const std::string inside = "<validity fromLane=\"-1\" toLane=\"-1\"/>";
  // Road 2's lane is reached from road 1's lane -1 only; a light on road 4's lane 1
  // (outside any junction) keeps it; road 3 reached from road 1's -2.
  const ReadMap read =
      read_ok(junction_network("", signal("7", "dynamic=\"yes\"", inside, 5)));
  ASSERT_EQ(objects(read).size(), 1u);
  // The light names road 2's lane, and the read replaces it with the lane leading into it. The
  // connection links road 1's -1 to it, so -1 is governed; -2 leads to road 3 and is not.
  EXPECT_EQ(lane_numbers(read, objects(read)[0]->lanes), std::vector<std::string>{"road/1:-1"});
  EXPECT_EQ(without_georeference(read.warnings),
            std::vector<std::string>{
                "1 traffic light names the lanes inside a junction it switches, and is read as "
                "governing the approaches that enter it, where traffic stops for it"});

  // A junction lane nothing leads into stays as written.
  const ReadMap lonely = read_ok(
      "<junction id=\"9\"/>" +
      road("2", 0, 0, 0, 10, section(0, "", lane(-1)), "", "9", "",
           signal("7", "dynamic=\"yes\"", inside, 5)));
  EXPECT_EQ(lane_numbers(lonely, objects(lonely)[0]->lanes),
            std::vector<std::string>{"road/2:-1"});
  EXPECT_EQ(without_georeference(lonely.warnings),
            std::vector<std::string>{
                "1 traffic light governs a lane inside a junction that no lane outside it leads "
                "into, and governs that lane as written"});
}

TEST(ReadObjects, TypesStopLinesAndCounts) {
  // Every case gets the same place, width and lanes, so only the type, subtype and name decide
  // what becomes of it.
  const auto object = [](std::string_view attributes) {
    return support::format("<object id=\"o\" s=\"10\" t=\"-3\" width=\"3\" {}>{}</object>",
                           attributes, kRightLanes);
  };
  // A stop line is a `roadMark` whose name or subtype says so in any case of letters. An
  // underscore between the words is accepted but a space is not, and one match is enough: subtype
  // "arrow" with name "stopline" is one. A barrier of subtype "parapet" is passed over silently,
  // while "Parapet" is reported. The type in braces checks that text from the file goes into a
  // warning unchanged, even when it looks like a pattern for a count.
  const struct {
    std::string attributes;
    bool stop_line;
    std::vector<std::string> warnings;
  } cases[] = {
      {"type=\"barrier\" subtype=\"parapet\"", false, {}},
      {"type=\"barrier\" subtype=\"Parapet\"", false,
       {"the IR has no object of type Barrier, so 1 of them is not read"}},
      {"type=\"pole\"", false, {"the IR has no object of type Pole, so 1 of them is not read"}},
      {"", false, {"the IR has no object of type None, so 1 of them is not read"}},
      {"type=\"hydrant\"", false,
       {"the IR has no object of type hydrant, so 1 of them is not read"}},
      {"type=\"{n} {is|are}\"", false,
       {"the IR has no object of type {n} {is|are}, so 1 of them is not read"}},
      {"type=\"roadMark\" name=\"Stop_Line\"", true, {}},
      {"type=\"roadMark\" subtype=\"arrow\" name=\"stopline\"", true, {}},
      {"type=\"roadMark\" subtype=\"STOPLINE\"", true, {}},
      {"type=\"roadMark\" name=\"stop line\"", false,
       {"the IR has no object of type RoadMark, so 1 of them is not read"}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(one_road(object(c.attributes)));
    EXPECT_EQ(read.network.objects.size(), c.stop_line ? 1u : 0u) << c.attributes;
    if (c.stop_line) {
      const auto* line = std::get_if<core::LineGeometry>(&objects(read)[0]->geometry);
      ASSERT_NE(line, nullptr);
      // The line lies across the road at s = 10, centred on t = -3 and 3 m wide: from -3 + 1.5 =
      // -1.5 to -3 - 1.5 = -4.5, left end first.
      EXPECT_EQ(std::get<core::Polyline3>(line->line.shape).points,
                (std::vector<core::Point3>{{10, -1.5, 0}, {10, -4.5, 0}}));
    }
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.attributes;
  }
}

// `u` and `v` are measured from the object's own origin, not the road's, and `height` from the
// corner's base, here z = 0.
std::string corner(double u, double v, double height) {
  return support::format("<cornerLocal u=\"{}\" v=\"{}\" z=\"0\" height=\"{}\"/>", u, v, height);
}

// A 10 m square, counterclockwise from the object's origin. Heights left out are 0, so `square(3)`
// is a ring in which a single corner has any height.
std::string square(double h0, double h1 = 0, double h2 = 0, double h3 = 0) {
  return corner(0, 0, h0) + corner(10, 0, h1) + corner(10, 10, h2) + corner(0, 10, h3);
}

TEST(ReadObjects, Buildings) {
  // With `s` = 10 and `t` = 20 on a road along +x, a corner (u, v) comes out at (10 + u, 20 + v).
  const auto building = [](std::string_view attributes, std::string_view body) {
    return support::format("<object id=\"b\" type=\"building\" s=\"10\" t=\"20\" {}>{}</object>",
                           attributes, body);
  };
  // Each outline is a part, and its wall height is its tallest corner: 4.5 beside 1.4 gives 4.5
  // and two levels, while 1.4 alone gives one. A height that is not finite or is too large counts
  // as absent, so infinity beside 6 leaves 6, but 1e300 alone leaves no height and the outline
  // goes. A name beginning "building/" is the building's id, with "-1" added to the second use;
  // the name "house" is not, so the id comes from the object. An empty `<outlines/>` raises no
  // warning, unlike a missing one.
  const struct {
    const char* name;
    std::string objects;
    std::vector<std::string> buildings;  // id: part wall height / levels, ...
    std::vector<std::string> warnings;
  } cases[] = {
      {"empty outlines", building("", "<outlines/>"), {}, {}},
      {"no outline", building("", ""), {}, {"1 building has no outline and is not read"}},
      {"zero heights",
       building("", "<outlines><outline>" + square(0) + "</outline><outline>" + square(0) +
                        "</outline></outlines>"),
       {},
       {"building b: outline 0 has no height and is not read",
        "building b: outline 1 has no height and is not read"}},
      {"4.5 and 1.4; 1.4 alone",
       building("name=\"building/a\"",
                "<outlines><outline>" + square(4.5, 1.4) + "</outline><outline>" +
                    square(1.4) + "</outline></outlines>"),
       {"building/a: 4.5/2 1.4/1"}, {flat(1)}},
      {"an infinite or a huge corner height is no height",
       building("", "<outline>" + square(INFINITY, 6) + "</outline>") +
           building("", "<outline>" + square(1e300) + "</outline>"),
       {"building/b: 6/2"},
       {"building b: outline 0 has no height and is not read",
        "2 `height` values of `<cornerLocal>` are not numbers a map holds (finite, within "
        "\u00b11000000000) and are read as if absent",
        flat(1)}},
      {"building/a twice and house",
       building("name=\"building/a\"", "<outline>" + square(3) + "</outline>") +
           building("name=\"building/a\"", "<outline>" + square(3) + "</outline>") +
           building("name=\"house\"", "<outline>" + square(3) + "</outline>"),
       {"building/a: 3/1", "building/a-1: 3/1", "building/b: 3/1"}, {flat(3)}},
      {"three corners in a line",
       building("", "<outline>" + corner(0, 0, 3) + corner(1, 0, 3) + corner(2, 0, 3) +
                        "</outline>"),
       {},
       {support::format("building b: outline 0 is not a footprint ({}) and is not read",
                        core::GeometryError::zero_area().message())}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(one_road(c.objects));
    std::vector<std::string> got;
    // Each building becomes one line, its id and then height/levels for each part in the
    // building's own order, so a lost or swapped part shows as a plain text difference.
    for (const core::Building& b : read.network.buildings) {
      std::string text = b.id.str() + ":";
      for (const core::BuildingPartId& id : b.parts) {
        const core::BuildingPart* part = read.network.building_parts.get(id);
        text += support::format(" {}/{}", part->solid.wall_height, part->levels);
      }
      got.push_back(text);
    }
    EXPECT_EQ(got, c.buildings) << c.name;
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.name;
  }
  // Frontage, kind, footprint and trace of one.
  const ReadMap read = read_ok(one_road(building("subtype=\"house\"", "<outline>" +
                                                 square(3, 3, 3, 3) + "</outline>")));
  const core::Building& b = read.network.buildings[0];
  // The kind is the object's `subtype`, taken as written.
  EXPECT_EQ(b.kind, "house");
  // A positive `t` means the left side of the road, and the frontage keeps the object's `s` of 10.
  EXPECT_EQ(b.frontage, (core::Frontage{core::RoadId("road/1"), core::Side::Left, 10}));
  const core::BuildingPart& part = read.network.building_parts[0];
  // The part's id is the building's own name, without its "building/", and then the outline's
  // index.
  EXPECT_EQ(part.id.str(), "part/b/0");
  EXPECT_EQ(part.solid.footprint.ring,
            (std::vector<core::Point3>{{10, 20, 0}, {20, 20, 0}, {20, 30, 0}, {10, 30, 0}}));
  // The last trace link leads back to the element by the id it has in the file, not by the id in
  // the map.
  EXPECT_EQ(read.trace.links.back().ref, "object:b");
}

TEST(ReadObjects, Crosswalks) {
  const auto crosswalk = [](std::string_view corners) {
    return support::format(
        "<object id=\"c\" type=\"crosswalk\" s=\"10\" t=\"0\"><outline>{}</outline>{}</object>",
        corners, kRightLanes);
  };
  // The ring goes across the road first: 7 m to the right, 3 m along, 7 m back. The order matters,
  // since the first two corners make one edge of the band and the last two the other.
  const std::string four =
      corner(0, 0, 0) + corner(0, -7, 0) + corner(3, -7, 0) + corner(3, 0, 0);
  // A fifth corner that repeats the first only closes the ring and is dropped, which leaves four.
  // Three corners cannot give two edges, so that crosswalk is counted in a warning and the rest of
  // the map is still read.
  const struct {
    const char* name;
    std::string objects;
    bool read;
    std::vector<std::string> warnings;
  } cases[] = {
      {"four corners", crosswalk(four), true, {}},
      {"five corners closing the ring", crosswalk(four + corner(0, 0, 0)), true, {}},
      {"three corners", crosswalk(corner(0, 0, 0) + corner(0, -7, 0) + corner(3, -7, 0)), false,
       {"a crosswalk is a band with two edges in the IR, so 1 crosswalk whose outline is not four "
        "corners is not read"}},
      {"no outline", "<object id=\"c\" type=\"crosswalk\" s=\"10\"/>", false,
       {"1 crosswalk has no outline and is not read"}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(one_road(c.objects));
    ASSERT_EQ(read.network.objects.size(), c.read ? 1u : 0u) << c.name;
    if (c.read) {
      const auto& band = std::get<core::BandGeometry>(objects(read)[0]->geometry);
      // The left edge is the first corner to the second, at u = 0.
      EXPECT_EQ(std::get<core::Polyline3>(band.left.shape).points,
                (std::vector<core::Point3>{{10, 0, 0}, {10, -7, 0}}));
      // The right edge is the fourth corner to the third, turned round so that both edges run the
      // same way, from y = 0 to y = -7. Taken in ring order it would run against the left one.
      EXPECT_EQ(std::get<core::Polyline3>(band.right.shape).points,
                (std::vector<core::Point3>{{13, 0, 0}, {13, -7, 0}}));
    }
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.name;
  }
  // Adjacent corners closer than 1e-9 m end the read.
  EXPECT_EQ(read_failure(document(one_road(crosswalk(
                corner(0, 0, 0) + corner(0, 1e-10, 0) + corner(3, -7, 0) + corner(3, 0, 0))))),
            core::GeometryError::too_few_points(1).message());
}

// (lights, stop lines, lanes) of each traffic-light rule.
std::vector<std::string> light_rules(const ReadMap& read) {
  // A rule reads "object/5 | object/s2 | road/1:-1": lights, stop lines and lanes between bars.
  // With no stop line the two bars stand next to each other, "object/5 | | road/1:-1", so an empty
  // list can be told from a missing rule.
  std::vector<std::string> out;
  for (const core::Rule& rule : read.network.rules) {
    const auto* lights = std::get_if<core::TrafficLightRule>(&rule);
    // Rules of other kinds are passed over, so the cases compare traffic-light rules only.
    if (lights == nullptr) continue;
    std::string text;
    for (const auto& id : lights->lights) text += id.str() + " ";
    text += "|";
    for (const auto& id : lights->stop_lines) text += " " + id.str();
    text += " |";
    for (const auto& lane : lane_numbers(read, lights->lanes)) text += " " + lane;
    out.push_back(text);
  }
  return out;
}

// The ids are those of the file's signals; nothing here checks that such a signal exists, which
// lets a case name one that does not.
std::string controller(std::string_view id, std::initializer_list<const char*> signals) {
  std::string out = support::format("<controller id=\"{}\">", id);
  for (const char* s : signals) out += support::format("<control signalId=\"{}\"/>", s);
  return out + "</controller>";
}

TEST(ReadControllers, RulesAndStopLines) {
  // The lights stand short of the end their lanes run to: this one at s = 45 of 50 for the forward
  // lanes, the next at s = 5 for lane 1, which runs backwards and ends at s = 0.
  const std::string light = signal("5", "dynamic=\"yes\"", kRightLanes, 45);
  const std::string light_back =
      signal("6", "dynamic=\"yes\"", "<validity fromLane=\"1\" toLane=\"1\"/>", 5);
  const std::string sign = signal("8", "type=\"206\"", kRightLanes, 40);
  // At t = -3.5 and 7 m wide the line spans t = 0 to -7, both right-hand lanes. Which lanes it
  // serves is still taken from the validity: `s1` names lane -1 alone.
  const auto stop_line = [](std::string_view id, std::string_view validity) {
    return support::format(
        "<object id=\"{}\" type=\"roadMark\" subtype=\"stopLine\" s=\"48\" t=\"-3.5\" "
        "width=\"7\">{}</object>",
        id, validity);
  };
  // Each controller with at least one light gives one rule; signs, and ids no signal has, are left
  // out of it, so controller d with 5 and 8 lists only 5. Stop lines of the file that serve the
  // rule's lanes are used, the one serving more lanes first. If there are none, one is drawn for
  // each junction mouth and shared by the rules that stop there. It is named for the road and the
  // end where its lanes run out: "end" for forward lanes, "start" for backward ones.
  const struct {
    const char* name;
    std::string body;
    std::vector<std::string> rules;
    std::size_t drawn;
  } cases[] = {
      {"no controller", junction_network(light), {}, 0},
      {"signs only", junction_network(light + sign, "", "", controller("c", {"8"})), {}, 0},
      {"one drawn stop line across two lanes",
       junction_network(light, "", "", controller("c", {"5"})),
       {"object/5 | object/stopline/1/end | road/1:-1 road/1:-2"}, 1},
      {"two controllers on one light share the mouth",
       junction_network(light, "", "", controller("c", {"5"}) + controller("d", {"5", "8"})),
       {"object/5 | object/stopline/1/end | road/1:-1 road/1:-2",
        "object/5 | object/stopline/1/end | road/1:-1 road/1:-2"}, 1},
      {"two lights of two controllers on lanes of one mouth: one line, lanes merged",
       junction_network(signal("5", "dynamic=\"yes\"",
                               "<validity fromLane=\"-1\" toLane=\"-1\"/>", 45) +
                            signal("6", "dynamic=\"yes\"",
                                   "<validity fromLane=\"-2\" toLane=\"-2\"/>", 45),
                        "", "", controller("c", {"5"}) + controller("d", {"6"})),
       {"object/5 | object/stopline/1/end | road/1:-1",
        "object/6 | object/stopline/1/end | road/1:-2"}, 1},
      {"a light inside a junction governs its approach, stopped at the approach's mouth",
       junction_network("", signal("7", "dynamic=\"yes\"",
                                   "<validity fromLane=\"-1\" toLane=\"-1\"/>", 5),
                        "", controller("c", {"7"})),
       {"object/7 | object/stopline/1/end | road/1:-1"}, 1},
      {"file stop lines: the one serving more lanes first",
       junction_network(light, "",
                        stop_line("s1", "<validity fromLane=\"-1\" toLane=\"-1\"/>") +
                            stop_line("s2", kRightLanes),
                        controller("c", {"5"})),
       {"object/5 | object/s2 object/s1 | road/1:-1 road/1:-2"}, 0},
      {"the drawn id taken by a file stop line serving none of the lanes",
       junction_network(light, "",
                        "<object id=\"object/stopline/1/end\" name=\"object/stopline/1/end\" "
                        "type=\"roadMark\" subtype=\"stopLine\" s=\"5\"><validity fromLane=\"1\" "
                        "toLane=\"1\"/></object>",
                        controller("c", {"5"})),
       {"object/5 | object/stopline/1/end-1 | road/1:-1 road/1:-2"}, 1},
      {"a backward lane whose road starts at a junction",
       "<junction id=\"9\"/>" +
           road("1", 0, 0, 0, 50, section(0, lane(1), lane(-1)),
                link_to("predecessor", "junction", "9"), "-1", "", light_back) +
           controller("c", {"6"}),
       {"object/6 | object/stopline/1/start | road/1:1"}, 1},
      {"a lane ending in a road gets no drawn stop line",
       road("1", 0, 0, 0, 50, section(0, lane(1), lane(-1) + lane(-2)),
            link_to("successor", "road", "4", "start"), "-1", "", light) +
           road("4", 50, 0, 0, 50, section(0, lane(1), lane(-1) + lane(-2)),
                link_to("predecessor", "road", "1", "end")) +
           controller("c", {"5"}),
       {"object/5 | | road/1:-1 road/1:-2"}, 0},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(c.body);
    EXPECT_EQ(light_rules(read), c.rules) << c.name;
    std::vector<std::string> expected;
    // Drawing is reported once per read with the number of mouths, so cases that draw nothing must
    // have no such warning.
    if (c.drawn > 0) expected.push_back(drawn_stop_lines(c.drawn));
    std::vector<std::string> warnings = without_georeference(read.warnings);
    // These two warnings concern how a light finds its lanes, which other tests check; some cases
    // here raise them in passing.
    std::erase_if(warnings, [](const std::string& w) {
      return w.starts_with("1 signal or") || w.starts_with("1 traffic light names");
    });
    EXPECT_EQ(warnings, expected) << c.name;
  }

  // The drawn stop line: across both lanes at the road's end, with its trace links.
  const ReadMap read = read_ok(junction_network(light, "", "", controller("c", {"5"})));
  const core::MapObject* drawn = read.network.objects.get(core::ObjectId("object/stopline/1/end"));
  // The id is built from the road and its end, so the line can be looked up directly; without this
  // check the next line would go through a null pointer.
  ASSERT_NE(drawn, nullptr);
  const auto& points = std::get<core::Polyline3>(
      std::get<core::LineGeometry>(drawn->geometry).line.shape).points;
  ASSERT_EQ(points.size(), 2u);
  // The line stands at the road's end, x = 50, and runs from the reference line across two lanes
  // of 3.5 m, to y = -7.
  EXPECT_NEAR(points[0].x, 50, 1e-9);
  EXPECT_NEAR(points[0].y, 0, 1e-9);
  EXPECT_NEAR(points[1].y, -7, 1e-9);
  std::vector<std::string> links;
  for (const auto& link : read.trace.links) {
    // Links of roads, lanes and signals stand in the same list, so only those that lead back to a
    // controller are kept. A link without a role is written "-".
    if (link.ref.starts_with("controller:")) {
      links.push_back(std::string(trace::link_rel_word(link.rel)) + " " +
                      std::string(link.role.value_or("-")));
    }
  }
  // The order is checked too, as the links are compared in the order the read added them.
  EXPECT_EQ(links, (std::vector<std::string>{"merged controller", "collapsed stop_line",
                                             "exact -"}));
}

TEST(ReadPriorities, OneRulePerHighRoad) {
  // Roads 2 and 3 lie in junction 9, entered from road 1's lanes -1 and -2.
  const std::string priorities =
      "<junction id=\"9\"><connection id=\"0\" incomingRoad=\"1\" connectingRoad=\"2\" "
      "contactPoint=\"start\"><laneLink from=\"-1\" to=\"-1\"/></connection>"
      "<connection id=\"1\" incomingRoad=\"1\" connectingRoad=\"3\" contactPoint=\"start\">"
      "<laneLink from=\"-2\" to=\"-1\"/></connection>"
      "<priority high=\"2\" low=\"3\"/><priority high=\"2\" low=\"2\"/>"
      "<priority high=\"3\" low=\"4\"/><priority high=\"2\"/></junction>";
  const std::string to1 = link_to("predecessor", "road", "1", "end");
  const ReadMap read = read_ok(
      priorities +
      road("1", 0, 0, 0, 50, section(0, "", lane(-1) + lane(-2)),
           link_to("successor", "junction", "9")) +
      road("2", 50, 0, 0, 10, section(0, "", lane(-1)), to1, "9") +
      road("3", 50, -3.5, 0, 10, section(0, "", lane(-1)), to1, "9"));
  ASSERT_EQ(read.network.rules.size(), 1u);
  const auto& rule = std::get<core::RightOfWayRule>(read.network.rules[0]);
  // A priority names connecting roads, but the rule names the lanes where traffic waits: road 2 is
  // entered from road 1's lane -1, so that lane has the right of way.
  EXPECT_EQ(lane_numbers(read, rule.right_of_way), std::vector<std::string>{"road/1:-1"});
  // The yielding lanes follow the order of the priorities: road 3 is entered from lane -2, then
  // road 2 from lane -1. The second priority sets road 2 against itself, which is why -1 stands on
  // both sides.
  EXPECT_EQ(lane_numbers(read, rule.yielding),
            (std::vector<std::string>{"road/1:-2", "road/1:-1"}));
  EXPECT_EQ(rule.stop_line, std::nullopt);
  // The priority over road 4 is the one counted; the one without a `low` adds nothing to the
  // count.
  EXPECT_EQ(without_georeference(read.warnings),
            std::vector<std::string>{"1 junction priority names a connecting road no lane "
                                     "approaches, and is dropped"});
}

TEST(ReadObjects, ObjectsServingLanes) {
  core::Map map;
  // Only the id and the lanes matter to the function under test, so each object is a stop line
  // with a default point for its geometry.
  const auto put = [&](const char* id, std::vector<core::LaneId> lanes) {
    map.objects.insert(core::ObjectId(id), core::MapObject{core::ObjectId(id),
                                                           core::StopLineObject{},
                                                           core::PointGeometry{}, lanes});
  };
  const core::LaneId a("lane/a"), b("lane/b"), c("lane/c");
  put("object/1", {a});
  put("object/2", {a, b});
  put("object/3", {c});
  put("object/4", {b});
  // The order of the candidates matters, as it settles ties. The missing id stands in the middle
  // to show that the search goes on past it.
  const std::vector<core::ObjectId> candidates = {
      core::ObjectId("object/1"), core::ObjectId("object/missing"), core::ObjectId("object/2"),
      core::ObjectId("object/3"), core::ObjectId("object/4")};
  // Object 2 serves both lanes and comes first. Objects 1 and 4 serve one each and keep their
  // order among the candidates. Object 3 serves only lane c, which was not asked for, and is left
  // out.
  EXPECT_EQ(objects_serving_lanes(map, candidates, {a, b}),
            (std::vector<core::ObjectId>{core::ObjectId("object/2"), core::ObjectId("object/1"),
                                         core::ObjectId("object/4")}));
  // With no lanes to serve, no object qualifies, rather than all of them.
  EXPECT_TRUE(objects_serving_lanes(map, candidates, {}).empty());
}

}  // namespace
}  // namespace korvane::opendrive
