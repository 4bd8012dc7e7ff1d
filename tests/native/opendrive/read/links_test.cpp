// Lane links, junction connections, incoming roads, bridges and tunnels of a read.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/map/queries.hpp"
#include "opendrive/read/read_fixtures.hpp"

namespace korvane::opendrive {
namespace {

using testing::document;
using testing::geometry;
using testing::read_failure;
using testing::lane;
using testing::link_to;
using testing::read_ok;
using testing::road;
using testing::section;
using testing::without_georeference;

// The leading number in these texts is the count of dropped links, so a constant that starts with
// 1 matches only a read that dropped exactly one. The same text covers an end linked to a junction
// and an end with no link.
constexpr const char* kPastEnd =
    "1 lane link points past a road end that leads to a junction or to nothing, and is dropped: a "
    "movement into a junction is the junction's to state";
constexpr const char* kOneWay =
    "1 lane link joins two lanes that both leave, or both enter, at the ends they meet, and is "
    "dropped: a movement runs one way";
constexpr const char* kNearer =
    "1 junction connection comes from a road whose links do not name the junction; the end nearer "
    "the connecting road is taken";
// This text carries no count. A read with several bridges is expected to give it once, as the
// cases with two or three bridges show.
constexpr const char* kRelaid =
    "a <bridge> is a stretch of road and a type, so each bridge's deck outline, abutments and "
    "piers are laid out again from its road rather than read";

// The lane of that road, section and document number.
std::string lane_at(const ReadMap& read, std::string_view road_id, std::uint64_t section,
                    std::int64_t number) {
  // A lane on the map holds a side and a positive ordinal, while the document numbers left lanes
  // 1, 2 and right lanes -1, -2. Ordinal 2 on the right is therefore compared as -2. The cast to a
  // signed type comes before the negation, so the minus sign is not lost if the ordinal is
  // unsigned.
  for (const core::Lane* lane :
       core::section_lanes(read.network, core::RoadId(road_id), section)) {
    const auto ordinal = static_cast<std::int64_t>(lane->ordinal);
    if ((lane->side == core::Side::Left ? ordinal : -ordinal) == number) return lane->id.str();
  }
  // A missing lane gives a text rather than stopping the test, so an expectation built on it shows
  // up as a readable mismatch.
  return "(none)";
}

// Each movement as "from-lane end -> to-lane end".
std::vector<std::string> movements(const ReadMap& read) {
  // The result keeps the order in which the network holds its connections, so tests that compare
  // the whole list fix the order as well as the content.
  std::vector<std::string> out;
  for (const core::LaneConnection& c : read.network.connections) {
    // movement() builds its expectations with this same layout. A change to the wording here has
    // to be made there too, or comparisons fail although the read is right.
    out.push_back(support::format("{} {} -> {} {}{}", c.from.lane,
                                  c.from.end == core::End::Start ? "start" : "end", c.to.lane,
                                  c.to.end == core::End::Start ? "start" : "end",
                                  c.junction ? support::format(" in {}", *c.junction) : ""));
  }
  return out;
}

// Builds one expected line in the layout of movements(). Lane ids are looked up in the read
// itself, so the tests name a lane by road, section and document number and do not depend on how
// lane ids are spelled. Roads and the junction are given by their map ids, such as "road/1" and
// "junction/9".
std::string movement(const ReadMap& read, std::string_view from_road, std::uint64_t from_section,
                     std::int64_t from, std::string_view from_end, std::string_view to_road,
                     std::uint64_t to_section, std::int64_t to, std::string_view to_end,
                     std::string_view junction = "") {
  return support::format("{} {} -> {} {}{}", lane_at(read, from_road, from_section, from),
                         from_end, lane_at(read, to_road, to_section, to), to_end,
                         junction.empty() ? "" : support::format(" in {}", junction));
}

TEST(ReadLaneLinks, PairNamedFromBothSidesIsOneMovementTheWayTrafficRuns) {
  // Lane -1 runs forward, lane 1 backward: the backward pair's movement runs from the second
  // section into the first, against the file's successor wording.
  const std::string sections =
      section(0, lane(1, "<successor id=\"1\"/>"), lane(-1, "<successor id=\"-1\"/>")) +
      section(5, lane(1, "<predecessor id=\"1\"/>"), lane(-1, "<predecessor id=\"-1\"/>"));
  const ReadMap read = read_ok(road("1", 0, 0, 0, 10, sections));
  // Four link elements state two pairs, and two movements come out, so the second statement of a
  // pair adds nothing. The comparison is ordered, with the backward pair first. Lane 1 leaves
  // section 1 at its start and enters section 0 at its end.
  EXPECT_EQ(movements(read),
            (std::vector<std::string>{
                movement(read, "road/1", 1, 1, "start", "road/1", 0, 1, "end"),
                movement(read, "road/1", 0, -1, "end", "road/1", 1, -1, "start"),
            }));
  // The exact empty list shows that a link stated from both sides is not counted as dropped
  // either.
  EXPECT_EQ(without_georeference(read.warnings), std::vector<std::string>{});
}

TEST(ReadLaneLinks, PastARoadEndAndBothEnterCountedAndDropped) {
  // Put in front of the road in the first two cases, so that the junction named by the road's link
  // is one the document describes.
  const std::string junction = "<junction id=\"9\"/>";
  // In the first case a lane listing two predecessors past the junction end still counts once. In
  // the second the start adds nothing, because the lane lists no predecessor there; the one count
  // comes from its successor at the unlinked far end. In the last, both lanes -1 run away from the
  // shared point at the origin, so neither can feed the other, and only road 2 states the link,
  // which keeps the count at one.
  const struct {
    const char* name;
    std::string body;
    std::vector<std::string> warnings;
  } cases[] = {
      {"predecessor past a junction end, two lanes listed: one count",
       junction + road("1", 0, 0, 0, 10,
                       section(0, "", lane(-1, "<predecessor id=\"-1\"/><predecessor id=\"-2\"/>")),
                       link_to("predecessor", "junction", "9")),
       {kPastEnd}},
      {"no predecessors: no count",
       junction + road("1", 0, 0, 0, 10, section(0, "", lane(-1, "<successor id=\"-1\"/>")),
                       link_to("predecessor", "junction", "9")),
       {kPastEnd}},
      {"no link at all", road("1", 0, 0, 0, 10, section(0, "", lane(-1, "<successor id=\"-1\"/>"))),
       {kPastEnd}},
      {"two forward lanes meeting at their starts",
       road("1", 0, 0, 0, 10, section(0, "", lane(-1)),
            link_to("predecessor", "road", "2", "start")) +
           road("2", 0, 0, 3.14159, 10, section(0, "", lane(-1, "<predecessor id=\"-1\"/>")),
                link_to("predecessor", "road", "1", "start")),
       {kOneWay}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(c.body);
    // The whole warning list is compared as well, so a link that is dropped silently or counted
    // twice fails here.
    EXPECT_TRUE(read.network.connections.empty()) << c.name;
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.name;
  }
}

// Roads 1 (incoming, 0..10 along x) and 2 (connecting, 10..15) in junction 9.
std::string junction_case(std::string_view incoming_link, std::string_view connection,
                          std::string_view incoming_lane_link = "",
                          std::string_view connecting_lane_link = "",
                          std::string_view connecting_link = "") {
  // Road 1 ends where road 2 starts, at x = 10, while road 1's start lies 10 m away, so the nearer
  // end of road 1 is its end. Road 2 is split at 2.5 so that a movement shows which section was
  // met: contact at its start must give section 0, not section 1.
  return support::format("<junction id=\"9\">{}</junction>", connection) +
         road("1", 0, 0, 0, 10, section(0, "", lane(-1, incoming_lane_link)), incoming_link) +
         road("2", 10, 0, 0, 5,
              section(0, "", lane(-1, connecting_lane_link)) + section(2.5, "", lane(-1)),
              connecting_link, "9");
}

TEST(ReadJunctionConnections, EndsSectionsAndIncomingRoads) {
  const std::string to_junction = link_to("successor", "junction", "9");
  const std::string link = "<laneLink from=\"-1\" to=\"-1\"/>";
  // The contact point is passed among the attributes, so an empty text leaves it out of the
  // element altogether.
  const auto conn = [](std::string_view attributes, std::string_view body) {
    return support::format("<connection id=\"0\" incomingRoad=\"1\" connectingRoad=\"2\" {}>{}"
                           "</connection>",
                           attributes, body);
  };
  const struct {
    const char* name;
    std::string body;
    // Either 0 or 1. Where it is 1, the loop expects the same movement whatever the case, because
    // the cases differ in how the ends are stated and not in which lanes meet.
    std::size_t movements;
    // The nearer-end warning is expected only where road 1 has no link to the junction. When both
    // of its ends name the junction, the same choice by distance is made without a warning.
    std::vector<std::string> warnings;
  } cases[] = {
      {"contactPoint absent: first section, start", junction_case(to_junction, conn("", link)),
       1, {}},
      {"both ends name the junction: the nearer end, no warning",
       junction_case(link_to("predecessor", "junction", "9") + to_junction,
                     conn("contactPoint=\"start\"", link)),
       1, {}},
      {"neither end names it: the nearer end, counted",
       junction_case("", conn("contactPoint=\"start\"", link)), 1, {kNearer}},
      {"a lane link repeated by the connection is one movement",
       junction_case(to_junction, conn("contactPoint=\"start\"", link), "",
                     "<predecessor id=\"-1\"/>", link_to("predecessor", "road", "1", "end")),
       1, {}},
      {"no laneLink: no movement, still an incoming road",
       junction_case("", conn("contactPoint=\"start\"", "")), 0, {kNearer}},
      {"no incoming road: dropped",
       junction_case(to_junction, "<connection id=\"0\" connectingRoad=\"2\">" + link +
                                      "</connection>"),
       0, {"1 junction connection names no incoming or connecting road and is dropped"}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(c.body);
    // A fatal check, because the next step indexes the first movement. It ends the whole test, so
    // the later cases do not run after a wrong count.
    ASSERT_EQ(read.network.connections.size(), c.movements) << c.name;
    if (c.movements == 1) {
      // In the case where the connecting lane's own predecessor repeats the lane link, this also
      // shows that the one movement left is the one that carries the junction.
      EXPECT_EQ(movements(read)[0],
                movement(read, "road/1", 0, -1, "end", "road/2", 0, -1, "start", "junction/9"))
          << c.name;
    }
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.name;
    const core::Junction* junction = read.network.junctions.get(core::JunctionId("junction/9"));
    // Fatal as well, since the pointer is dereferenced just below and is null when the junction is
    // not on the map.
    ASSERT_NE(junction, nullptr);
    // Named by road 1's link or by the connection (the case without laneLinks included).
    EXPECT_EQ(junction->incoming_roads, std::vector<core::RoadId>{core::RoadId("road/1")})
        << c.name;
  }
}

TEST(ReadJunctionConnections, ContactAtTheConnectingRoadsEnd) {
  // The connecting road runs back towards road 1: its end meets road 1's end, its last section.
  const std::string body =
      "<junction id=\"9\"><connection id=\"0\" incomingRoad=\"1\" connectingRoad=\"2\" "
      "contactPoint=\"end\"><laneLink from=\"-1\" to=\"1\"/></connection></junction>" +
      road("1", 0, 0, 0, 10, section(0, "", lane(-1)), link_to("successor", "junction", "9")) +
      road("2", 15, 0, 3.141592653589793, 5,
           section(0, lane(1), lane(-1)) + section(2.5, lane(1), lane(-1)), "", "9");
  // Road 2 starts at x = 15, heads back along -x for 5 m and so ends at x = 10, on road 1's end.
  const ReadMap read = read_ok(body);
  // Lane 1 runs against its road's direction, so traffic enters it at the road's end, in section
  // 1. Lane -1 would also leave road 2 at that end, and a link to it would join two lanes that
  // both leave.
  EXPECT_EQ(movements(read), (std::vector<std::string>{movement(
                                 read, "road/1", 0, -1, "end", "road/2", 1, 1, "end",
                                 "junction/9")}));
}

TEST(ReadLinks, Contradictions) {
  // Two junctions with one number fail the whole read instead of being dropped and counted like a
  // bad link. The message names the map id built from the number.
  EXPECT_EQ(read_failure(document("<junction id=\"9\"/><junction id=\"9\"/>")),
            "the document contradicts itself: two junctions are numbered junction/9");
}

// Links to lanes and roads the document does not describe are dropped, each counted.
TEST(ReadLinks, LinksToWhatIsNotThere) {
  // The missing item differs by case: lane -3 on road 2, which has only lane -1; connecting road
  // 7; incoming road 7; and lane -2 on road 1, which has only lane -1. The first three build their
  // roads directly, and the last uses the junction of junction_case().
  const struct {
    std::string body;
    const char* warning;
  } cases[] = {
      {road("1", 0, 0, 0, 10, section(0, "", lane(-1, "<successor id=\"-3\"/>")),
            link_to("successor", "road", "2", "start")) +
           road("2", 10, 0, 0, 10, section(0, "", lane(-1)),
                link_to("predecessor", "road", "1", "end")),
       "1 lane link names a lane the document does not describe, and is dropped"},
      {"<junction id=\"9\"><connection id=\"4\" incomingRoad=\"1\" connectingRoad=\"7\"/>"
       "</junction>" + road("1", 0, 0, 0, 10, section(0, "", lane(-1))),
       "1 junction connection names a road the document does not describe, and is dropped"},
      {"<junction id=\"9\"><connection id=\"4\" incomingRoad=\"7\" connectingRoad=\"1\"/>"
       "</junction>" + road("1", 0, 0, 0, 10, section(0, "", lane(-1)), "", "9"),
       "1 junction connection names a road the document does not describe, and is dropped"},
      {junction_case(link_to("successor", "junction", "9"),
                     "<connection id=\"4\" incomingRoad=\"1\" connectingRoad=\"2\">"
                     "<laneLink from=\"-2\" to=\"-1\"/></connection>"),
       "1 lane link names a lane the document does not describe, and is dropped"},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(c.body);
    const auto warnings = without_georeference(read.warnings);
    // Only the presence of the text is required, so a case may also raise other warnings. The list
    // is printed on failure to show what came instead.
    EXPECT_NE(std::find(warnings.begin(), warnings.end(), c.warning), warnings.end())
        << c.warning << "\n" << ::testing::PrintToString(warnings);
    // A link with one unknown side leaves no half-filled connection behind.
    EXPECT_EQ(read.network.connections.size(), 0u) << c.warning;
  }
}

// Structures: bridges and tunnels on roads 1 (y = 0) and 2 (y = 50), 100 m long.
std::string on_roads(std::string_view first, std::string_view second = "") {
  // Road 2 is in the document even when no structure is given for it. The lines run 50 m apart, so
  // stretches on both roads never meet on the ground and only their names can join them.
  return road("1", 0, 0, 0, 100, section(0, "", lane(-1)), "", "-1", first) +
         road("2", 0, 50, 0, 100, section(0, "", lane(-1)), "", "-1", second);
}

std::string bridge(double s, std::string_view attributes = "") {
  // The length is fixed at 20, so s = 10 is expected back as the stretch 10-30.
  return support::format("<bridge s=\"{}\" length=\"20\" {}/>", s, attributes);
}

std::vector<std::string> carried(const core::Structure& structure) {
  // One entry for each stretch a structure carries, in the structure's own order. Whole metres
  // print without decimals here, unlike in the warnings, which write 50.0–70.0.
  std::vector<std::string> out;
  for (const core::RoadSpan& span : structure.carries) {
    out.push_back(support::format("{} {}-{}", span.road, span.from, span.to));
  }
  return out;
}

TEST(ReadStructures, BridgesGroupedByName) {
  // The blanks around the name are deliberate: this has to group with a plain "Main" on the other
  // road, so names are compared with the outer blanks removed.
  const std::string main = "name=\" Main \"";
  // The count of 3 includes the bridge whose name is a single blank, which is treated as having no
  // name. A lone unnamed bridge raises no such warning, as the last case shows.
  const std::string unnamed3 =
      "3 bridges have no name to tell which stretches one deck carries, so a deck over several "
      "roads comes back as one bridge on each";
  const struct {
    const char* name;
    std::string body;
    // The outer list holds one entry per structure and the inner one the stretches it carries. One
    // name on two roads gives a single structure with two stretches, while the same name twice on
    // one road gives two groups that both ask for structure/main.
    std::vector<std::vector<std::string>> structures;
    std::vector<std::string> warnings;
  } cases[] = {
      {"Main on roads 1 and 2", on_roads(bridge(10, main), bridge(30, "name=\"Main\"")),
       {{"road/1 10-30", "road/2 30-50"}}, {kRelaid}},
      // Two groups; the second cannot take the first one's identifier.
      {"Main twice on road 1", on_roads(bridge(10, main) + bridge(50, main)),
       {{"road/1 10-30"}},
       {kRelaid, "the bridge over road/1 50.0–70.0 cannot be placed (structure/main is "
                 "already on the map) and is left out"}},
      {"three unnamed", on_roads(bridge(10) + bridge(50, "name=\" \""), bridge(30)),
       {{"road/1 10-30"}, {"road/1 50-70"}, {"road/2 30-50"}}, {kRelaid, unnamed3}},
      {"one unnamed", on_roads(bridge(10)), {{"road/1 10-30"}}, {kRelaid}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(c.body);
    std::vector<std::vector<std::string>> got;
    // Structures are taken in the order the network holds them, so the cases fix that order too:
    // the stretches of road 1 by position, then road 2.
    for (const core::Structure& s : read.network.structures) got.push_back(carried(s));
    EXPECT_EQ(got, c.structures) << c.name;
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.name;
  }
}

TEST(ReadStructures, BridgeAndTunnelDescriptions) {
  // Still a pattern: the braces are filled by with_form, and only when a form word is given.
  const std::string form = "<userData code=\"structureForm\" value=\"{}\"/>";
  // An empty word leaves the element without any userData child, which is how the cases say that
  // the document gives no form.
  const auto with_form = [&](std::string_view element, std::string_view attributes,
                             std::string_view word) {
    return support::format("<{} s=\"10\" length=\"20\" {}>{}</{}>", element, attributes,
                           word.empty() ? std::string() : support::format(form, word), element);
  };
  // Raised only when a standard tunnel has no form word. An underpass needs none, and a standard
  // tunnel with cut_and_cover has already answered the question.
  const std::string standard1 =
      "1 standard tunnel does not say how it was built, and is read as bored rather than cut and "
      "cover";
  const struct {
    const char* name;
    std::string objects;
    // For tunnels the true or false value follows the lighting attribute: 0.5 gives false, 0.6
    // gives true and an absent one true. For bridges steel, wood and brick give Steel, Timber and
    // Masonry, and the value after the material is 1.8 for the overpass but 2.5 for the other two
    // forms. The unknown word "arch" falls back to a plain bridge without a warning.
    core::StructureKind kind;
    std::vector<std::string> warnings;
  } cases[] = {
      {"underpass without a form word", with_form("tunnel", "type=\"underpass\"", ""),
       core::Tunnel{core::TunnelForm::Underpass, 5.0, 0.6, true, 0.75, {}}, {}},
      {"standard, cut_and_cover", with_form("tunnel", "type=\"standard\"", "cut_and_cover"),
       core::Tunnel{core::TunnelForm::CutAndCover, 5.0, 0.6, true, 0.75, {}}, {}},
      {"standard without a form word, lighting 0.5",
       with_form("tunnel", "type=\"standard\" lighting=\"0.5\"", ""),
       core::Tunnel{core::TunnelForm::Bored, 5.0, 0.6, false, 0.75, {}}, {standard1}},
      {"lighting 0.6", with_form("tunnel", "lighting=\"0.6\"", "bored"),
       core::Tunnel{core::TunnelForm::Bored, 5.0, 0.6, true, 0.75, {}}, {}},
      {"overpass of steel", with_form("bridge", "type=\"steel\"", "overpass"),
       core::Bridge{core::BridgeForm::Overpass, core::BridgeMaterial::Steel, 1.8, 0.6, {}},
       {kRelaid}},
      {"viaduct of wood", with_form("bridge", "type=\"wood\"", "viaduct"),
       core::Bridge{core::BridgeForm::Viaduct, core::BridgeMaterial::Timber, 2.5, 0.6, {}},
       {kRelaid}},
      {"brick, an unknown form word", with_form("bridge", "type=\"brick\"", "arch"),
       core::Bridge{core::BridgeForm::Bridge, core::BridgeMaterial::Masonry, 2.5, 0.6, {}},
       {kRelaid}},
  };
  for (const auto& c : cases) {
    const ReadMap read = read_ok(on_roads(c.objects));
    // Fatal, because the first structure is indexed on the next line.
    ASSERT_EQ(read.network.structures.size(), 1u) << c.name;
    // A copy, so that the parts laid out from the road can be emptied without touching the read,
    // which is const.
    core::StructureKind kind = read.network.structures[0].kind;
    // Supports and portals are laid out from the road; compare the description only.
    if (auto* b = std::get_if<core::Bridge>(&kind)) b->supports.clear();
    // get_if gives null when the variant holds another type, so at most one of these two steps
    // applies to a case.
    if (auto* t = std::get_if<core::Tunnel>(&kind)) t->portals = {};
    EXPECT_EQ(kind, c.kind) << c.name;
    // Each case uses s = 10 and length 20, whether the element is a bridge or a tunnel.
    EXPECT_EQ(carried(read.network.structures[0]), std::vector<std::string>{"road/1 10-30"})
        << c.name;
    EXPECT_EQ(without_georeference(read.warnings), c.warnings) << c.name;
  }
}

TEST(ReadStructures, RefusedStructureLeftOutWithItsReason) {
  // The bridge has a name, so the warning about unnamed bridges cannot appear and the count below
  // stays at two.
  const ReadMap read = read_ok(on_roads("<bridge s=\"10\" length=\"0.5\" name=\"Tiny\"/>"));
  EXPECT_TRUE(read.network.structures.empty());
  const auto warnings = without_georeference(read.warnings);
  ASSERT_EQ(warnings.size(), 2u);
  // The general note about bridges comes first, and is given although the only bridge was refused.
  EXPECT_EQ(warnings[0], kRelaid);
  // Just the two ends of the sentence are checked. The reason in the brackets is left open, so a
  // change in its wording does not break this test. The stretch 10.0–10.5 is s and s plus length,
  // to one decimal.
  EXPECT_TRUE(testing::starts_with(warnings[1], "the bridge over road/1 10.0–10.5 cannot be "
                                                "placed ("))
      << warnings[1];
  EXPECT_TRUE(warnings[1].ends_with(") and is left out")) << warnings[1];
}

TEST(ReadStructures, ManyNamedBridgesOnOneRoadReadInLinearTime) {
  // 20000 stretches of one name on one road: each its own group, found without a scan.
  std::string objects;
  // Nothing here measures time. Comparing each stretch with all the earlier groups would take
  // about 20000 × 20000 / 2, or 200 million steps, and would show as a slow test.
  for (int i = 0; i < 20000; ++i) objects += "<bridge s=\"1e9\" length=\"1\" name=\"M\"/>";
  const ReadMap read = read_ok(on_roads(objects));
  EXPECT_TRUE(read.network.structures.empty());  // every stretch lies beyond the road
  // This list is not filtered, so beside the 20000 refusals it holds the general bridge note and
  // the one warning that without_georeference takes out elsewhere.
  EXPECT_EQ(read.warnings.size(), 2u + 20000u);
}

}  // namespace
}  // namespace korvane::opendrive
