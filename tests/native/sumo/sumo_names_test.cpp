// SUMO names of roads and junctions: the character rule, clashes and their notes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sumo/sumo_names.hpp"
#include "sumo/sumo_maps.hpp"

namespace korvane::sumo {
namespace {

using namespace testing;

// Counts UTF-8 code points by skipping continuation bytes, whose top two bits are 10. "é" is two
// bytes and counts as one; a stray 0xFF is no continuation byte, so it counts as one too.
std::size_t characters(const std::string& text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Builds the full text of the note a clash must leave. `holder` is the element that already has
// the id and `element` the later one that gives way, both as raw map ids; `base` is the name
// `element` wanted and `candidate` the numbered one it got. Since the tests compare whole strings,
// a change of wording in the notes has to be made here as well.
std::string note(std::string_view holder, std::string_view element, std::string_view base,
                 std::string_view candidate) {
  return "a SUMO id is unique, but " + std::string(holder) + " and " + std::string(element) +
         " would both be written as `" + std::string(base) + "`, so " + std::string(element) +
         " is written as `" + std::string(candidate) + "` instead of `" + std::string(base) + "`";
}

TEST(SumoSafeText, ReplacesWhiteSpaceTheTenCharactersAndControlsOneForOne) {
  // The entries differ in byte length (a tab is one byte, U+0085 two, U+3000 three), but each must
  // become a single underscore, so replacing byte by byte would fail here.
  const char* const replaced[] = {
      "\t", "\n", "\v", "\f", "\r", " ", "\u0085", "\u00A0", "\u1680", "\u2000", "\u2005",
      "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\"", "&", "'", ",", ":",
      ";", "<", ">", "\\", "|", "\x01", "\x1F", "\x7F", "\u0080", "\u009F"};
  for (const char* c : replaced) {
    EXPECT_EQ(sumo_safe_text(std::string("a") + c + "b"), "a_b") << c;
  }
  // The explicit length keeps the zero byte in the string; built from the bare literal it would
  // end after "a".
  EXPECT_EQ(sumo_safe_text(std::string("a\0b", 3)), "a_b");

  // These sit close to the rule's edges: U+00A1 follows directly on the replaced U+00A0, and
  // U+200B is zero-width but does not have Unicode's White_Space property.
  const char* const kept[] = {"/", ".", "~", "#", "-", "é", "ß", "Ω", "日本", "\u200B",
                              "\u00A1", "\U0001F600"};
  for (const char* c : kept) EXPECT_EQ(sumo_safe_text(c), c) << c;

  const std::string mixed = "straße 2\u3000東京:α\x02";
  EXPECT_EQ(sumo_safe_text(mixed), "straße_2_東京_α_");
  // Both sides are 14 characters, though the byte lengths differ because U+3000 shrinks from three
  // bytes to one.
  EXPECT_EQ(characters(sumo_safe_text(mixed)), characters(mixed));
  // Nothing trimmed or merged; a stray byte stays as it is.
  EXPECT_EQ(sumo_safe_text("  a  "), "__a__");
  EXPECT_EQ(sumo_safe_text("a\xFF b"), "a\xFF_b");
}

TEST(SumoClaims, NameThenOneEdgeClaimPerSuffix) {
  // The comparison is of ordered vectors: the name comes first, then the edges in the order of
  // their suffixes, each suffix appended to the name unchanged.
  const std::vector<SumoClaim> claims = sumo_claims("x", {".0.fwd", ".1.bwd"});
  const std::vector<SumoClaim> expected = {{SumoClaim::Kind::Name, "x"},
                                           {SumoClaim::Kind::Edge, "x.0.fwd"},
                                           {SumoClaim::Kind::Edge, "x.1.bwd"}};
  EXPECT_EQ(claims, expected);
}

TEST(SumoRoadNameItems, SuffixesFollowSectionsDirectionsAndWrittenTypes) {
  core::Map map;
  sketch_road(map, "road/one", {{fwd(), bwd()}});
  // Section 1 has a forward parking lane and a backward sidewalk, and only the sidewalk yields a
  // suffix, hence ".1.bwd" alone. In section 2 the border lane yields none and the biking lane
  // gives ".2.fwd".
  sketch_road(map, "road/three",
              {{fwd()}, {fwd(core::LaneType::Parking), bwd(core::LaneType::Sidewalk)},
               {bwd(core::LaneType::Border), fwd(core::LaneType::Biking)}});
  sketch_road(map, "road/parking", {{fwd(core::LaneType::Parking), bwd(core::LaneType::Border)}});
  // A road inside a junction gets no item, so three items come from four roads. Only the
  // junction's id is stored on the road; the junction itself need not be in the map.
  sketch_road(map, "road/inner", {{fwd()}}, core::JunctionId("junction/j"));

  const std::vector<RoadNamingItem> items = road_name_items(map);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].base, "one");
  // With a single section the suffix carries no section number; road/three below has one on every
  // suffix.
  EXPECT_EQ(items[0].suffixes, (std::vector<std::string>{".fwd", ".bwd"}));
  EXPECT_EQ(items[1].suffixes, (std::vector<std::string>{".0.fwd", ".1.bwd", ".2.fwd"}));
  EXPECT_EQ(items[2].road, core::RoadId("road/parking"));
  // A road without a written lane still yields an item, so its name is claimed even though it has
  // no edges.
  EXPECT_TRUE(items[2].suffixes.empty());
}

TEST(SumoNaming, ClashesGetTheNextFreeNumberWithANote) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<std::vector<LaneSketch>>>> roads;
    std::vector<std::string> names;  // in road order
    std::vector<std::string> notes;
  };
  const std::vector<std::vector<LaneSketch>> one = {{fwd()}};
  const std::vector<std::vector<LaneSketch>> parking = {{fwd(core::LaneType::Parking)}};
  // In the second case road/x claims "x", "x.0.fwd", "x.1.fwd" and "x.2.fwd". The name "x.0" is
  // free, but its edge "x.0.fwd" is not, so the whole road moves to "x.0~1". In the third, "~1" is
  // held by a road of that very name, so the search goes on to "~2", while the note still names
  // the holder of the base.
  const Case cases[] = {
      {"a b then a_b",
       {{"road/a b", one}, {"road/a_b", one}},
       {"a_b", "a_b~1"},
       {note("road/a b", "road/a_b", "a_b", "a_b~1")}},
      {"an edge id taken though the name is free",
       {{"road/x", {{fwd()}, {fwd()}, {fwd()}}}, {"road/x.0", one}},
       {"x", "x.0~1"},
       {note("road/x", "road/x.0", "x.0", "x.0~1")}},
      {"the first number taken already",
       {{"road/a_b~1", one}, {"road/a b", one}, {"road/a_b", one}},
       {"a_b~1", "a_b", "a_b~2"},
       {note("road/a b", "road/a_b", "a_b", "a_b~2")}},
      {"the prefix test is exact",
       {{"north", one}, {"Road/north", one}, {"road/", one}},
       {"north", "Road/north", ""},
       {}},
      {"a road of parking lanes claims its name",
       {{"road/x y", parking}, {"road/x_y", one}},
       {"x_y", "x_y~1"},
       {note("road/x y", "road/x_y", "x_y", "x_y~1")}},
      {"other scripts pass", {{"road/straße 2", one}}, {"straße_2"}, {}},
  };
  for (const Case& c : cases) {
    core::Map map;
    std::vector<core::RoadId> ids;
    // The ids are kept in the order the roads are entered, which decides who holds a name and who
    // is numbered, and lines them up with `c.names`.
    for (const auto& [id, sections] : c.roads) ids.push_back(sketch_road(map, id, sections));
    const SumoNames names = name_sumo_elements(map);
    ASSERT_EQ(names.road_names.size(), ids.size()) << c.what;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      EXPECT_EQ(sumo_road_name(names, ids[i]), c.names[i]) << c.what;
    }
    // The whole list is compared, so a case with no notes also proves that no needless one is
    // written.
    EXPECT_EQ(names.notes, c.notes) << c.what;
  }
}

TEST(SumoNaming, RoadsAndJunctionsHaveRegistriesOfTheirOwn) {
  core::Map map;
  const core::RoadId road = sketch_road(map, "road/j_1", {{fwd()}});
  const core::RoadId inner = sketch_road(map, "road/j 1:0", {{fwd()}}, core::JunctionId("junction/j 1"));
  const core::JunctionId spaced = sketch_junction(map, "junction/j 1");
  const core::JunctionId plain = sketch_junction(map, "junction/j_1");
  const core::JunctionId bare = sketch_junction(map, "junction/");

  const SumoNames names = name_sumo_elements(map);
  // The road and the first junction both become "j_1" without a number or a note; only the second
  // junction clashes, with the first.
  EXPECT_EQ(sumo_road_name(names, road), "j_1");
  EXPECT_EQ(sumo_junction_name(names, spaced), "j_1");
  EXPECT_EQ(sumo_junction_name(names, plain), "j_1~1");
  EXPECT_EQ(sumo_junction_name(names, bare), "");
  EXPECT_EQ(names.notes,
            (std::vector<std::string>{note("junction/j 1", "junction/j_1", "j_1", "j_1~1")}));

  // A road inside a junction has no entry; its name is still its safe text.
  EXPECT_FALSE(names.road_names.contains(inner));
  EXPECT_EQ(sumo_road_name(names, inner), "j_1_0");
  // This junction is not in the map, so the lookup falls back to the safe text of its id.
  EXPECT_EQ(sumo_junction_name(names, core::JunctionId("junction/x y")), "x_y");
}

TEST(SumoNaming, NotesComeRoadsFirstThenJunctionsInTheOrderNamed) {
  core::Map map;
  // Junctions are entered before roads, and the b roads before the a roads, so the expected order
  // can come neither from entry across both kinds nor from sorting by id.
  sketch_junction(map, "junction/k_");
  sketch_junction(map, "junction/k ");
  sketch_road(map, "road/b_", {{fwd()}});
  sketch_road(map, "road/a_", {{fwd()}});
  sketch_road(map, "road/b ", {{fwd()}});
  sketch_road(map, "road/a\t", {{fwd()}});
  const SumoNames names = name_sumo_elements(map);
  EXPECT_EQ(names.notes, (std::vector<std::string>{note("road/b_", "road/b ", "b_", "b_~1"),
                                                   note("road/a_", "road/a\t", "a_", "a_~1"),
                                                   note("junction/k_", "junction/k ", "k_",
                                                        "k_~1")}));
}

}  // namespace
}  // namespace korvane::sumo
