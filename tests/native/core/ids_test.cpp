/*
 * Checks the text identifiers of the model, the functions that derive one identifier or name from
 * another, and the arenas that store elements under them. An identifier keeps its text, shared
 * between copies, and a hash of that text. Derived identifiers drop the kind prefix of their
 * source and put their own in front, and FeatureRef reads such a text back into the kind it names.
 * An arena keeps elements in insertion order and finds them by identifier, which relies on equal
 * identifiers hashing alike.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ids/arena.hpp"
#include "core/ids/feature_ref.hpp"
#include "core/ids/names.hpp"

using namespace korvane::core;

TEST(Identifiers, TextsAndDebugForms) {
  EXPECT_EQ(RoadId::named("main").text(), "road/main");
  EXPECT_EQ(RoadId("road/main").debug(), "RoadId(road/main)");
  EXPECT_EQ(GradeSeparationId("separation/a/b/0").debug(), "GradeSeparationId(separation/a/b/0)");
  EXPECT_EQ(ObjectId::named("stopline/a/0").text(), "object/stopline/a/0");
  EXPECT_EQ(StructureId::named("main/bridge/0").text(), "structure/main/bridge/0");
  EXPECT_EQ(RoadId("road/a"), RoadId(std::string("road/a")));
  EXPECT_NE(RoadId("road/a"), RoadId("road/A"));
  EXPECT_EQ(LaneId("lane/x/0").str(), "lane/x/0");
  // Texts of any length and content, hashed as the text they hold.
  const std::string_view long_name = "a name longer than any inline buffer of a string";
  const RoadId named = RoadId::named(long_name);
  EXPECT_EQ(named.text(), "road/" + std::string(long_name));
  EXPECT_EQ(named.hash(), std::hash<std::string_view>{}(named.text()));
  EXPECT_EQ(named, RoadId(named.str()));
  // The length is given because a view built from the bare literal would stop at the zero byte,
  // after 6 of the 8 characters.
  const std::string_view with_nul("road/a\0b", 8);
  EXPECT_EQ(RoadId(with_nul).text(), with_nul);
  EXPECT_EQ(RoadId(with_nul).hash(), std::hash<std::string_view>{}(with_nul));
}

TEST(Identifiers, MovedFromIsEmpty) {
  RoadId a("road/a");
  RoadId b(std::move(a));
  // Reading a moved-from identifier is part of the contract here: it must be empty, not merely
  // valid.
  EXPECT_EQ(a.text(), "");  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(b.text(), "road/a");
  a = std::move(b);
  EXPECT_EQ(b.text(), "");  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.text(), "road/a");
}

TEST(Identifiers, CopiesShareTheirTextAndOutliveTheOriginal) {
  std::vector<RoadId> copies;
  {
    const RoadId original("road/kept");
    copies.assign(3, original);
    // Assigning an identifier to itself must not let go of the shared text before taking hold of
    // it again.
    copies[1] = std::as_const(copies[1]);  // onto itself
    copies[2] = RoadId("road/other");
    copies[2] = copies[0];
    // Compares addresses, not characters: a copy has to point at the very same text.
    EXPECT_EQ(copies[0].text().data(), original.text().data());
  }
  // The original is gone by now, so the copies alone must keep the text alive.
  for (const RoadId& id : copies) EXPECT_EQ(id.text(), "road/kept");
  EXPECT_EQ(copies[2].hash(), std::hash<std::string_view>{}("road/kept"));
  const RoadId empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty, RoadId(""));
  // Equal identifiers must have equal hashes however they were made, or a hashed lookup would miss
  // one of them.
  EXPECT_EQ(empty.hash(), RoadId("").hash());
  EXPECT_EQ(empty.str(), "");
}

TEST(Identifiers, Making) {
  EXPECT_EQ(lane_id(RoadId("road/main"), 0).text(), "lane/main/0");
  EXPECT_EQ(lane_id(RoadId("r7"), 12).text(), "lane/r7/12");
  // Only the full prefix with its slash is dropped. A bare "road" is therefore a name of its own,
  // while "road/" leaves an empty name and two slashes in a row.
  EXPECT_EQ(lane_id(RoadId("road"), 3).text(), "lane/road/3");
  EXPECT_EQ(lane_id(RoadId("road/"), 1).text(), "lane//1");
  EXPECT_EQ(part_id(BuildingId("building/b17"), 2).text(), "part/b17/2");
  EXPECT_EQ(part_id(BuildingId("building/b"), 0).text(), "part/b/0");
  const LaneId main0("lane/main/0"), side1("lane/side/1");
  // Each lane loses its "lane/" and its other slashes become underscores, so that it fills one
  // segment: lane/main/0 turns into main_0.
  EXPECT_EQ(connection_id(JunctionId("junction/j1"), main0, side1).text(),
            "connection/j1/main_0/side_1");
  // Without a junction its segment is left out altogether, not left blank.
  EXPECT_EQ(connection_id(std::nullopt, main0, side1).text(), "connection/main_0/side_1");
  EXPECT_EQ(connection_id(JunctionId("j1"), LaneId("x/y/2"), side1).text(),
            "connection/j1/x_y_2/side_1");
  EXPECT_EQ(road_short_name(RoadId("road/main")), "main");
  EXPECT_EQ(road_short_name(RoadId("roads/x")), "roads/x");
  EXPECT_EQ(site_short_name(SiteId("site/pit")), "pit");
}

TEST(Identifiers, QualifiedLaneNames) {
  const std::vector<std::string> names = {"east", "lane/east", "lane", "lane/", "", "Lane/x",
                                          "east"};
  std::vector<std::string> texts;
  for (const LaneId& lane : qualified_lane_ids(names)) texts.emplace_back(lane.text());
  // A name that already starts with "lane/" is kept and any other gets the prefix; case counts, so
  // "Lane/x" becomes "lane/Lane/x". Order and repeats are kept, which leaves one result per name.
  EXPECT_EQ(texts, (std::vector<std::string>{"lane/east", "lane/east", "lane/lane", "lane/",
                                             "lane/", "lane/Lane/x", "lane/east"}));
}

TEST(Names, Normalise) {
  // Each run of characters other than ASCII letters and digits becomes one underscore, and none is
  // left at either end. One literal is split before "code" because the c would otherwise be read
  // as a further hex digit of the escape.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Main Street", "main_street"},
      {"  A--B  ", "a_b"},
      {"__x__", "x"},
      {"\xC3\x9Cn\xC3\xAF" "code", "n_code"},
      {"!!!", ""},
      {"North-East Ramp 2", "north_east_ramp_2"},
      {"  ", ""},
      {"a__b", "a_b"},
      {"1st", "1st"},
      {"\xE3\x80\x80trimmed\xE3\x80\x80", "trimmed"},
  };
  for (const auto& c : cases) EXPECT_EQ(normalise_name(c.in), c.out) << c.in;
}

TEST(FeatureRefs, ParseAndDisplay) {
  const struct {
    const char* text;
    // The position of the kind in the variant, so reordering its alternatives breaks these rows.
    // The number of a rule is parsed, which is why "+7" and "007" are both shown as 7.
    std::size_t alternative;
    const char* shown;
  } good[] = {
      {"road/main", 0, "road/main"},
      {"rule/+7", 7, "rule/7"},
      {"rule/007", 7, "rule/7"},
      {"rule/18446744073709551615", 7, "rule/18446744073709551615"},
      {"part/b/0", 6, "part/b/0"},
      {"interchange/x", 14, "interchange/x"},
      {"road/a/b", 0, "road/a/b"},
      {"landcover/lake/2", 11, "landcover/lake/2"},
      {"separation/a/b/0", 13, "separation/a/b/0"},
  };
  for (const auto& c : good) {
    const auto ref = FeatureRef::parse(c.text);
    ASSERT_TRUE(ref) << c.text;
    EXPECT_EQ(ref->value.index(), c.alternative) << c.text;
    EXPECT_EQ(ref->text(), c.shown);
  }
  // The long number is 2^64, one more than the largest accepted above. Kinds are case-sensitive
  // and a name may not be empty.
  const char* bad[] = {"rule/-1", "rule/", "rule/x", "rule/+", "road/", "Road/main", "main",
                       "rule/18446744073709551616", "widget/x", ""};
  for (const char* text : bad) EXPECT_FALSE(FeatureRef::parse(text)) << text;
}

TEST(Arenas, InsertionOrderAndDuplicates) {
  Arena<std::string, RoadId> arena;
  EXPECT_EQ(arena.get(RoadId("road/a")), nullptr);
  EXPECT_FALSE(arena.insert(RoadId("road/a"), "first"));
  EXPECT_FALSE(arena.insert(RoadId("road/b"), "second"));
  // An insertion that succeeds returns nothing; a duplicate hands back the refused identifier and
  // leaves the first element in place.
  const auto handed_back = arena.insert(RoadId("road/a"), "again");
  ASSERT_TRUE(handed_back);
  EXPECT_EQ(*handed_back, RoadId("road/a"));
  EXPECT_EQ(arena.len(), 2u);
  EXPECT_EQ(*arena.get(RoadId("road/a")), "first");
  EXPECT_EQ(*arena.get(RoadId("road/b")), "second");
  EXPECT_EQ(arena[1], "second");
  EXPECT_TRUE(arena.contains(RoadId("road/b")));
  EXPECT_FALSE(arena.contains(RoadId("road/c")));
  std::string order;
  for (const auto& e : arena) order += e + ",";
  EXPECT_EQ(order, "first,second,");
  *arena.get_mut(RoadId("road/b")) = "changed";
  EXPECT_EQ(arena[1], "changed");
  // An index past the end throws, whereas looking up an unknown identifier gives a null pointer.
  EXPECT_THROW(arena[2], korvane::support::InternalFault);
}

TEST(Arenas, ManyElementsAcrossRegrowthsAndCopies) {
  // Enough identifiers to grow the index several times, part of them reserved for ahead; the
  // empty identifier is a key like any other.
  Arena<std::string, LaneId> arena;
  const auto id = [](int i) { return i == 0 ? LaneId() : lane_id(RoadId("road/r"), i); };
  for (int i = 0; i < 3000; ++i) {
    if (i == 1000) arena.reserve(2500);
    EXPECT_FALSE(arena.insert(id(i), std::to_string(i)));
  }
  // Tries every seventh identifier again, from the empty one on: each must still be found after
  // the regrowths, and none may add an element.
  for (int i = 0; i < 3000; i += 7) EXPECT_TRUE(arena.insert(id(i), "again"));
  const Arena<std::string, LaneId> copy = arena;
  // as_const gives both pointers the same type, without which the braced list could not be
  // deduced. The copy must answer from an index of its own just as the source does.
  for (const Arena<std::string, LaneId>* a : {&std::as_const(arena), &copy}) {
    ASSERT_EQ(a->size(), 3000u);
    for (int i = 0; i < 3000; ++i) {
      // The position is the order of insertion, which growing the index must not disturb.
      ASSERT_EQ(a->position_of(id(i)), static_cast<std::size_t>(i));
      EXPECT_EQ(*a->get(id(i)), std::to_string(i));
    }
    EXPECT_FALSE(a->contains(lane_id(RoadId("road/r"), 3000)));
  }
}
