// Road type, speed, junction membership, links and pavement, and the Road entered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "opendrive/read/read_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using testing::document;
using testing::geometry;
using testing::read_failure;
using testing::read_text;
using testing::road_with;

// Tests how the road elements of an OpenDRIVE text become roads and junctions of the network, and
// which warnings go with them. The tests assemble XML with road_with and geometry, wrap it with
// document and read it through read_ok, which reports a failed read and hands back an empty
// ReadMap so the test can go on. road then fetches the road under its IR id, "road/" and the
// file's id. Warnings pass through without_georeference and are compared as whole lists, so an
// unexpected one fails too. Texts that must be refused go to read_failure, whose message is
// compared in full.
ReadMap read_ok(const std::string& roads) {
  auto read = read_text(document(roads));
  // The streamed operand is evaluated only when the expectation fails, so error() is not called on
  // a read that succeeded.
  EXPECT_TRUE(read.ok()) << read.error().message();
  return read.ok() ? std::move(read).value() : ReadMap{};
}

// The reference points into read, so the ReadMap must be a named variable that outlives it. A
// missing road is a non-fatal failure and gives a default Road, so callers can use the result
// without a null check.
const core::Road& road(const ReadMap& read, std::string_view id = "road/1") {
  const core::Road* found = read.network.roads.get(core::RoadId(id));
  EXPECT_NE(found, nullptr) << id;
  // Static because it is returned by reference and must outlive the call.
  static const core::Road none;
  return found ? *found : none;
}

using testing::without_georeference;

std::string typed(std::string_view type_elements) {
  return road_with("1", geometry(0, 0, 0, 0, 10), "", type_elements);
}

// Each case reads one road with its type records. A road without any is town with no warning, and
// a type the IR lacks is replaced and reported in the file's own word if the word is unknown.
TEST(ReadRoadRecord, TypesAndSpeeds) {
  const struct {
    std::string types;
    core::RoadType type;
    // In metres per second: 100 km/h is 100 / 3.6, about 27.78, and 50 mph is 50 * 0.44704 =
    // 22.352, while 13 without a unit stays 13. Empty where no limit may be set, as for "no limit"
    // or the unit knots, both of which pass without a warning.
    std::optional<double> speed;
    std::vector<std::string> warnings;
  } cases[] = {
      {"", core::RoadType::Town, {}, {}},
      {"<type s=\"0\" type=\"rural\"/>", core::RoadType::Rural, {}, {}},
      {"<type s=\"0\" type=\"townArterial\"/>", core::RoadType::Town, {},
       {"the IR has five road types, so 1 road of type TownArterial is read as town"}},
      {"<type s=\"0\" type=\"bicycle\"/>", core::RoadType::LowSpeed, {},
       {"the IR has five road types, so 1 road of type Bicycle is read as lowSpeed"}},
      {"<type s=\"0\" type=\"alley\"/>", core::RoadType::Town, {},
       {"the IR has five road types, so 1 road of type alley is read as town"}},
      // The file's word as it is: its braces are not the warning's count or choices.
      {"<type s=\"0\" type=\"{n}{is|are}{{\"/>", core::RoadType::Town, {},
       {"the IR has five road types, so 1 road of type {n}{is|are}{{ is read as town"}},
      {"<type s=\"0\" type=\"motorway\"><speed max=\"100\" unit=\"km/h\"/></type>",
       core::RoadType::Motorway, 100 / 3.6, {}},
      {"<type s=\"0\" type=\"motorway\"><speed max=\"50\" unit=\"mph\"/></type>"
       "<type s=\"5\" type=\"town\"/>",
       core::RoadType::Motorway, 50 * 0.44704,
       {"a road has one type in the IR, so 1 road whose `<type>` changes along it keeps its "
        "first"}},
      {"<type s=\"0\" type=\"town\"><speed max=\"13\"/></type>", core::RoadType::Town, 13, {}},
      {"<type s=\"0\" type=\"town\"><speed max=\"no limit\"/></type>", core::RoadType::Town, {},
       {}},
      {"<type s=\"0\" type=\"town\"><speed max=\"13\" unit=\"knots\"/></type>",
       core::RoadType::Town, {}, {}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(typed(c.types));
    EXPECT_EQ(road(read).road_type, c.type) << c.types;
    // Fatal, because the next check dereferences speed_limit whenever the case expects a speed,
    // and that optional must not be empty then.
    ASSERT_EQ(road(read).speed_limit.has_value(), c.speed.has_value()) << c.types;
    if (c.speed) {
      EXPECT_DOUBLE_EQ(road(read).speed_limit->value, *c.speed) << c.types;
    }
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.types;
  }
  // A limit of 0 fails the whole read, and the message must be exactly the one the core error type
  // gives.
  EXPECT_EQ(read_failure(document(
                typed("<type s=\"0\" type=\"motorway\"><speed max=\"0\" unit=\"km/h\"/></type>"))),
            core::ValueRangeError::non_positive_speed(0).message());
  // Unlike "no limit", an arbitrary word is an error. The line number in the message counts lines
  // of the assembled document, so a change to the line layout of the fixtures changes this text.
  EXPECT_EQ(read_failure(document(typed("<type s=\"0\" type=\"town\"><speed max=\"fast\"/></type>"))),
            "the document is not OpenDRIVE: line 4: the max of <speed> is \"fast\", which is not "
            "a number");
}

TEST(ReadRoadRecord, JunctionMembership) {
  const std::string junctions = "<junction id=\"7\" name=\"seven\"/>";
  // Four spellings of belonging to no junction: -1 or nothing, with or without blanks around it.
  for (const char* blank : {"-1", " ", " -1 ", ""}) {
    const ReadMap read = read_ok(road_with("1", geometry(0, 0, 0, 0, 10), "", "",
                                           support::format("junction=\"{}\"", blank)));
    EXPECT_EQ(road(read).junction, std::nullopt) << blank;
  }
  // Road 1 names the described junction 7. Road 2 names junction 4, which has no element here, and
  // the blanks around its number must not become part of the id junction/4.
  const ReadMap inside = read_ok(
      junctions + road_with("1", geometry(0, 0, 0, 0, 10), "", "", "junction=\"7\"") +
      road_with("2", geometry(0, 0, 5, 0, 10), "", "", "junction=\" 4 \""));
  EXPECT_EQ(road(inside).junction, core::JunctionId("junction/7"));
  const core::Junction* seven = inside.network.junctions.get(core::JunctionId("junction/7"));
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->name, "seven");
  // The document has no connection elements, so this list can only come from the junction
  // attribute of the roads.
  EXPECT_EQ(seven->connecting_roads, std::vector<core::RoadId>{core::RoadId("road/1")});
  const core::Junction* four = inside.network.junctions.get(core::JunctionId("junction/4"));
  ASSERT_NE(four, nullptr);
  // A junction made for a road's sake has no name, as no element gave one.
  EXPECT_EQ(four->name, std::nullopt);
  EXPECT_EQ(four->connecting_roads, std::vector<core::RoadId>{core::RoadId("road/2")});
  EXPECT_EQ(without_georeference(inside.warnings),
            std::vector<std::string>{"road 2 belongs to junction 4, which the document does not "
                                     "describe; the junction is made empty"});
  // The trace: the junction, then the roads, each exactly.
  std::vector<std::string> refs;
  for (const auto& link : inside.trace.links) {
    refs.push_back(std::string(link.ref) + " " + link.ir.text());
  }
  // Junction 4 is in the network but has no entry in the trace, since no element of the document
  // stands behind it.
  EXPECT_EQ(refs, (std::vector<std::string>{"junction:7 junction/7", "road:1 road/1",
                                            "road:2 road/2"}));
}

TEST(ReadRoadRecord, Links) {
  const std::string nine = road_with("9", geometry(0, 0, 50, 0, 10));
  const std::string junction = "<junction id=\"3\"/>";
  // Reads road 1 with the given link beside junction 3 and road 9. The two ids differ, so an id
  // alone tells whether a link without elementType means a road or a junction.
  const auto linked = [&](std::string_view link) {
    return read_ok(junction + nine +
                   road_with("1", geometry(0, 0, 0, 0, 10), "",
                             support::format("<link>{}</link>", link)));
  };
  // Expected for an absent contactPoint and for an unreadable one alike.
  const char* kNoContact =
      "1 road link names no contact point and is read as meeting the neighbour's nearer end in the "
      "direction of travel";
  // Road 9 names no road back: what the warnings step says of that is left aside here.
  const auto warnings_of = [](const ReadMap& read) {
    std::vector<std::string> out = without_georeference(read.warnings);
    // Drops only the sentences about missing links back, so the rest can still be compared
    // exactly.
    std::erase_if(out, [](const std::string& w) { return w.find("not linked back") != w.npos; });
    return out;
  };
  // No contactPoint: driving on past the end of road 1 meets the start of its successor, so Start
  // is assumed.
  const ReadMap successor = linked("<successor elementType=\"road\" elementId=\"9\"/>");
  EXPECT_EQ(road(successor).link.successor,
            core::LinkTarget(core::RoadEndpoint{core::RoadId("road/9"), core::End::Start}));
  EXPECT_EQ(road(successor).link.predecessor, std::nullopt);
  EXPECT_EQ(warnings_of(successor), std::vector<std::string>{kNoContact});
  // Neither elementType nor a usable contactPoint: 9 is found as a road, and since travel comes
  // into road 1 from its predecessor's end, End is assumed.
  const ReadMap predecessor = linked("<predecessor elementId=\"9\" contactPoint=\"sideways\"/>");
  EXPECT_EQ(road(predecessor).link.predecessor,
            core::LinkTarget(core::RoadEndpoint{core::RoadId("road/9"), core::End::End}));
  EXPECT_EQ(warnings_of(predecessor), std::vector<std::string>{kNoContact});
  // A stated contact point wins over the assumed one, so the successor is met at its End here. On
  // the junction link the contactPoint has no effect and raises no warning.
  const ReadMap both = linked(
      "<predecessor elementType=\"junction\" elementId=\"3\" contactPoint=\"end\"/>"
      "<successor elementType=\"road\" elementId=\"9\" contactPoint=\"end\"/>");
  EXPECT_EQ(road(both).link.predecessor, core::LinkTarget(core::JunctionId("junction/3")));
  EXPECT_EQ(road(both).link.successor,
            core::LinkTarget(core::RoadEndpoint{core::RoadId("road/9"), core::End::End}));
  EXPECT_EQ(warnings_of(both), std::vector<std::string>{});
  // Without elementType, 3 is found as the junction, because no road has that number.
  const ReadMap untyped = linked("<successor elementId=\"3\"/>");
  EXPECT_EQ(road(untyped).link.successor, core::LinkTarget(core::JunctionId("junction/3")));
  // A junction the document does not describe (netconvert links roads to nodes it writes no
  // junction for): the link leads nowhere.
  const ReadMap undescribed = linked("<predecessor elementType=\"junction\" elementId=\"9\"/>");
  // Road 9 exists, but the link says junction, so it must not fall back to the road of the same
  // number.
  EXPECT_EQ(road(undescribed).link.predecessor, std::nullopt);
  EXPECT_EQ(warnings_of(undescribed),
            std::vector<std::string>{"1 road link names a junction the document does not describe, "
                                     "and is read as leading nowhere"});

  // A road the document does not describe: the link leads nowhere too.
  for (const char* link : {"<successor elementType=\"road\" elementId=\"8\"/>",
                           "<successor elementId=\"8\"/>",
                           "<predecessor elementType=\"road\" elementId=\"3\"/>"}) {
    // The cases are a road number nothing has, the same number without elementType, which is
    // reported as a road too, and number 3, which only a junction has.
    const ReadMap nowhere = linked(link);
    EXPECT_EQ(road(nowhere).link.predecessor, std::nullopt) << link;
    EXPECT_EQ(road(nowhere).link.successor, std::nullopt) << link;
    EXPECT_EQ(warnings_of(nowhere),
              std::vector<std::string>{"1 road link names a road the document does not describe, "
                                       "and is read as leading nowhere"});
  }
}

// Sections whose lanes state these materials ("type:surface" per lane, sections split by |).
std::string with_materials(const std::vector<std::vector<std::string>>& sections) {
  // Builds road 1 with one lane section per entry, starting at s = 0, 5 and so on, all lanes on
  // the right.
  std::string lanes = "<lanes>";
  double s = 0;
  for (const auto& section : sections) {
    lanes += support::format("<laneSection s=\"{}\"><right>", s);
    // Lane ids start again at -1 in each section and count down away from the centre.
    int id = -1;
    for (const std::string& lane : section) {
      // Without a colon find gives npos, so substr takes the whole string as the type and no
      // material is written, as in the case "driving".
      const auto colon = lane.find(':');
      lanes += support::format(
          "<lane id=\"{}\" type=\"{}\"><width sOffset=\"0\" a=\"3\" b=\"0\" c=\"0\" d=\"0\"/>",
          id--, lane.substr(0, colon));
      if (colon != std::string::npos) {
        lanes += support::format("<material sOffset=\"0\" surface=\"{}\"/>", lane.substr(colon + 1));
      }
      lanes += "</lane>";
    }
    lanes += "</right></laneSection>";
    s += 5;
  }
  return road_with("1", geometry(0, 0, 0, 0, 10), lanes + "</lanes>");
}

TEST(ReadRoadRecord, Pavement) {
  using core::PavedSurface;
  using core::UnpavedSurface;
  using Spans = std::vector<std::pair<double, core::Pavement>>;
  const struct {
    std::vector<std::vector<std::string>> sections;
    // Each pair is the station a pavement starts at and the pavement. Two sections of asphalt give
    // one span at 0, not a second at 5.
    Spans spans;
    std::vector<std::string> warnings;
  } cases[] = {
      {{{"driving:asphalt"}, {"driving:gravel"}},
       {{0, PavedSurface::Asphalt}, {5, UnpavedSurface::Gravel}}, {}},
      {{{"driving:asphalt"}, {"driving:asphalt"}}, {{0, PavedSurface::Asphalt}}, {}},
      {{{"sidewalk:concrete", "driving:Sett"}}, {{0, PavedSurface::Cobblestone}}, {}},
      {{{"sidewalk:concrete", "border:dirt"}}, {{0, PavedSurface::Concrete}}, {}},
      {{{"driving:wood"}}, {},
       {"road 1: lane material surface wood is not a surface the IR knows, and was left out"}},
      {{{"driving"}}, {}, {}},
  };
  // A driving lane decides over a sidewalk listed before it: concrete beside Sett gives
  // cobblestone. With no driving lane, the sidewalk's concrete is taken. An unknown surface such
  // as wood leaves no span and a warning, and a lane without material leaves no span silently.
  for (const auto& c : cases) {
    const ReadMap read = read_ok(with_materials(c.sections));
    EXPECT_EQ(road(read).pavement.spans, c.spans);
    EXPECT_EQ(without_georeference(read.warnings), c.warnings);
  }
}

TEST(ReadRoadRecord, TheRoadEntered) {
  const ReadMap read = read_ok(road_with("1", geometry(0, 0, 0, 0, 10), "", "",
                                         "junction=\"-1\" name=\"Main Street\""));
  EXPECT_EQ(road(read).name, "Main Street");
  // This road states neither lanes nor a lateral profile, so these are the values a road gets by
  // default.
  EXPECT_EQ(road(read).lane_offset, core::Poly3Profile::constant(0));
  EXPECT_EQ(road(read).superelevation, core::Poly3Profile::zero());
  EXPECT_EQ(road(read).form, core::RoadForm::Unspecified);
  // The second road lies elsewhere, but the same id is enough to refuse the document rather than
  // keep one of the two.
  EXPECT_EQ(read_failure(document(road_with("1", geometry(0, 0, 0, 0, 10)) +
                                  road_with("1", geometry(0, 0, 5, 0, 10)))),
            "the document contradicts itself: two roads are numbered road/1");
  EXPECT_EQ(read_failure(document("<junction id=\"2\"/><junction id=\"2\"/>")),
            "the document contradicts itself: two junctions are numbered junction/2");
}

TEST(ReadRoadRecord, LaneOffsetAndSuperelevation) {
  // The superelevation records are given out of order on purpose, at s = 5 and then 0, and the
  // shape has a = 0.1, so that both warnings are due.
  const ReadMap read = read_ok(road_with(
      "1", geometry(0, 0, 0, 0, 10),
      "<lateralProfile><superelevation s=\"5\" a=\"0.02\" b=\"0\" c=\"0\" d=\"0\"/>"
      "<superelevation s=\"0\" a=\"0\" b=\"0.004\" c=\"0\" d=\"0\"/><shape s=\"0\" t=\"0\" "
      "a=\"0.1\" b=\"0\" c=\"0\" d=\"0\"/></lateralProfile>"
      "<lanes><laneOffset s=\"0\" a=\"0.5\" b=\"0\" c=\"0\" d=\"0\"/><laneSection s=\"0\">"
      "<center><lane id=\"0\" type=\"none\"/></center></laneSection></lanes>"));
  EXPECT_EQ(road(read).lane_offset, core::Poly3Profile::constant(0.5));
  // Fatal, because the pieces are indexed below.
  ASSERT_EQ(road(read).superelevation.pieces.size(), 2u);
  // After sorting, the file's second record comes first, and the a of 0.02 given at s = 5 belongs
  // to piece 1.
  EXPECT_EQ(road(read).superelevation.pieces[0].station, 0);
  EXPECT_EQ(road(read).superelevation.pieces[1].a, 0.02);
  EXPECT_EQ(without_georeference(read.warnings),
            (std::vector<std::string>{
                "road 1: the `<superelevation>` records are given at s = 5, 0, not in order "
                "along the road, and are read in the order of their stations",
                "the IR has no `<shape>`: the lateral shape of 1 road is dropped and its surface "
                "is flat across"}));
  // The shape sentence only where some shape is not 0 everywhere.
  const auto shape = [](std::string_view a, std::string_view b) {
    // Only a and b vary between the cases; c and d are always 0.
    return support::format("<shape s=\"0\" t=\"-3.5\" a=\"{}\" b=\"{}\" c=\"0\" d=\"0\"/>", a,
                           b);
  };
  const struct {
    std::string shapes;
    // Decided by value, not spelling: "-0.0", "0e5" and absent coefficients all count as 0. One
    // record with 1e-9 is enough for the warning, and so is "x", which cannot be shown to be 0.
    bool said;
  } shapes[] = {
      {shape("0", "0"), false},
      {shape("0", "0") + "<shape s=\"2\" t=\"0\"/>", false},
      {shape("-0.0", "0e5"), false},
      {shape("0", "0") + shape("0", "1e-9"), true},
      {shape("0", "x"), true},
  };
  for (const auto& c : shapes) {
    const ReadMap shaped = read_ok(road_with(
        "1", geometry(0, 0, 0, 0, 10),
        support::format("<lateralProfile>{}</lateralProfile><lanes><laneSection s=\"0\"><center>"
                        "<lane id=\"0\" type=\"none\"/></center></laneSection></lanes>",
                        c.shapes)));
    EXPECT_EQ(without_georeference(shaped.warnings),
              c.said ? std::vector<std::string>{"the IR has no `<shape>`: the lateral shape of 1 "
                                                "road is dropped and its surface is flat across"}
                     : std::vector<std::string>{})
        << c.shapes;
  }
  // "nan" is reported as not finite, a different message from that for a word that is no number. A
  // bad laneOffset fails the read, while the unreadable shape above only brings the warning.
  EXPECT_EQ(read_failure(document(road_with(
                "1", geometry(0, 0, 0, 0, 10),
                "<lanes><laneOffset s=\"0\" a=\"nan\" b=\"0\" c=\"0\" d=\"0\"/></lanes>"))),
            "the document is not OpenDRIVE: line 4: the a of <laneOffset> is \"nan\", which is "
            "not a finite number");
}

}  // namespace
}  // namespace korvane::opendrive
