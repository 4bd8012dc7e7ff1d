/*
 * Checks how a LaneletMap numbers and stores primitives, and how handles share the records behind
 * them. Adding a primitive walks into its parts, gives an identifier to those whose id is 0 and
 * files each in its layer; the new id then shows through handles made earlier, which is how the
 * tests read it. The identifier counter belongs to the process and not to the map, so most
 * expectations are relative to an id taken first, and the tests that need exact counter values run
 * in a child process. The remaining tests cover inverted handles, the cached centre line,
 * attributes and weak references.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <latch>
#include <limits>
#include <thread>

#include "lanelet2/lanelet_map.hpp"
#include "lanelet2_fixtures.hpp"

using namespace korvane::lanelet2;
using namespace korvane::lanelet2::fixtures;

namespace {

constexpr Layer kLayers[] = {Layer::Points,   Layer::LineStrings, Layer::Polygons,
                             Layer::Lanelets, Layer::Areas,       Layer::RegulatoryElements};

// Ids come in the order layer_entries gives, which the tests expect to be ascending and not the
// order of adding.
std::vector<PrimitiveId> ids_in(const LaneletMap& map, Layer layer) {
  std::vector<PrimitiveId> out;
  for (const Primitive& p : map.layer_entries(layer)) out.push_back(primitive_id(p));
  return out;
}

// A fresh id taken through the map, so tests never depend on the counter's value.
PrimitiveId fresh_id(LaneletMap& map) {
  // The id 0 asks for a number, and the handle reads it back after the add. The point stays in the
  // map, so it counts in later layer sizes.
  const LaneletPoint p = point(0, 0);
  EXPECT_TRUE(map.add(p).ok());
  return p.id();
}

}  // namespace

TEST(LaneletMap, NewMapHasSixEmptyLayers) {
  const LaneletMap map;
  for (Layer layer : kLayers) EXPECT_TRUE(map.layer_entries(layer).empty());
}

TEST(LaneletMap, IdentifierRule) {
  LaneletMap map;
  const PrimitiveId base = fresh_id(map);
  EXPECT_GT(base, 0);
  // An explicit id raises the counter past it.
  ASSERT_TRUE(map.add(point(0, 0, 0, base + 5000)).ok());
  // The explicit id left the counter at base + 5001, which is handed out here and moves it on to
  // base + 5002.
  EXPECT_EQ(fresh_id(map), base + 5001);
  // A negative id or one below the counter stays and leaves the counter alone.
  const LaneletPoint negative = point(0, 0, 0, -7);
  ASSERT_TRUE(map.add(negative).ok());
  ASSERT_TRUE(map.add(point(0, 0, 0, base + 1)).ok());
  EXPECT_EQ(negative.id(), -7);
  EXPECT_EQ(fresh_id(map), base + 5002);
  // Here base + 1 was added after base + 5001 and -7 after both, yet the layer lists them by
  // value.
  EXPECT_EQ(ids_in(map, Layer::Points),
            (std::vector<PrimitiveId>{-7, base, base + 1, base + 5000, base + 5001, base + 5002}));
}

// Numbering goes depth first: the lanelet, its left bound and that bound's points, the right bound
// likewise, then the regulatory element and its parameters. With b as the lanelet's id, the left
// bound and its points take b + 1 to b + 3, the right b + 4 to b + 6, the element b + 7 and its
// parameters b + 8 to b + 15.
TEST(LaneletMap, HandOutOrderOfALanelet) {
  LaneletMap map;
  const Lanelet lanelet = straight_lanelet();
  const Lanelet elsewhere = straight_lanelet();
  const Area area = Area::create(0, {line({{0, 0}, {1, 0}})}, {}, {});
  ParameterMap parameters;
  // The roles are filled in with "refers" before "a_point", so the order checked below cannot come
  // from insertion.
  parameters["refers"] = {line({{5, 1}, {5, 2}})};
  parameters["a_point"] = {point(3, 3), elsewhere.ref()};
  parameters["zone"] = {Polygon::create(0, points({{0, 0}, {1, 0}, {1, 1}}), {}), area.ref()};
  // The first argument is the kind and the second the id, here 0 so that the map numbers the
  // element.
  const RegulatoryElement element = RegulatoryElement::create(0, 0, {}, parameters);
  lanelet.add_regulatory_element(element);

  ASSERT_TRUE(map.add(lanelet).ok());
  const PrimitiveId b = lanelet.id();
  const auto left = lanelet.left_bound().points();
  const auto right = lanelet.right_bound().points();
  // The local parameters still hold handles to the records the map has just numbered, so the new
  // ids can be read from them.
  const auto refers = std::get<LineString>(parameters["refers"][0]);
  const auto zone = std::get<Polygon>(parameters["zone"][0]);
  const std::vector<PrimitiveId> handed_out = {
      lanelet.id(), lanelet.left_bound().id(), left[0].id(), left[1].id(),
      lanelet.right_bound().id(), right[0].id(), right[1].id(), element.id(),
      std::get<LaneletPoint>(parameters["a_point"][0]).id(),  // roles in byte order
      refers.id(), refers.points()[0].id(), refers.points()[1].id(),
      zone.id(), zone.points()[0].id(), zone.points()[1].id(), zone.points()[2].id()};
  for (std::size_t k = 0; k < handed_out.size(); ++k) {
    EXPECT_EQ(handed_out[k], b + static_cast<PrimitiveId>(k)) << k;
  }
  // Two points from each bound, one from "a_point", two from "refers" and three from "zone".
  EXPECT_EQ(ids_in(map, Layer::Points).size(), 10u);
  EXPECT_EQ(ids_in(map, Layer::LineStrings), (std::vector<PrimitiveId>{b + 1, b + 4, b + 9}));
  EXPECT_EQ(ids_in(map, Layer::Polygons), (std::vector<PrimitiveId>{b + 12}));
  EXPECT_EQ(ids_in(map, Layer::Lanelets), (std::vector<PrimitiveId>{b}));
  EXPECT_EQ(ids_in(map, Layer::RegulatoryElements), (std::vector<PrimitiveId>{b + 7}));
  // The lanelet and the area the element names are neither added nor numbered.
  EXPECT_TRUE(map.layer_entries(Layer::Areas).empty());
  EXPECT_EQ(elsewhere.id(), 0);
  EXPECT_EQ(area.id(), 0);
  // Kinds travel with the handles.
  EXPECT_EQ(std::get<RegulatoryElement>(map.layer_entries(Layer::RegulatoryElements)[0]).kind(), 0);
}

// The points are visited in the order the added handle shows them, while forward.points() lists
// them as stored, so the stored last point gets the first number after the line's own.
TEST(LaneletMap, InvertedLineStringNumbersItsPointsLastToFirst) {
  LaneletMap map;
  const LineString forward = line({{0, 0}, {1, 0}, {2, 0}});
  ASSERT_TRUE(map.add(forward.invert()).ok());
  const auto stored = forward.points();
  EXPECT_EQ(stored[2].id(), forward.id() + 1);
  EXPECT_EQ(stored[1].id(), forward.id() + 2);
  EXPECT_EQ(stored[0].id(), forward.id() + 3);
}

TEST(LaneletMap, FirstPrimitiveUnderAnIdStays) {
  LaneletMap map;
  // An explicit id well past the counter, so that no earlier primitive can hold it.
  const PrimitiveId id = fresh_id(map) + 100;
  const LineString first = line({{0, 0}, {1, 0}}, id);
  const LineString second = line({{5, 5}, {6, 6}}, id);
  ASSERT_TRUE(map.add(first).ok());
  ASSERT_TRUE(map.add(second).ok());
  const auto entries = map.layer_entries(Layer::LineStrings);
  ASSERT_EQ(entries.size(), 1u);
  // Both lines carry the same id, so just the record's identity shows which one was kept.
  EXPECT_TRUE(std::get<LineString>(entries[0]).same_record(first));
  // Five is the point from fresh_id plus two from each line.
  EXPECT_EQ(map.layer_entries(Layer::Points).size(), 5u);  // the second's points are added
}

TEST(LaneletMap, AddingTwiceHandsOutNothing) {
  LaneletMap map;
  const Lanelet lanelet = straight_lanelet();
  ASSERT_TRUE(map.add(lanelet).ok());
  const PrimitiveId next = peek_primitive_id_counter();
  ASSERT_TRUE(map.add(lanelet).ok());
  // An inverted handle leads to the same record, so adding it finds the id already there and
  // stores no second lanelet.
  ASSERT_TRUE(map.add(lanelet.invert()).ok());
  EXPECT_EQ(peek_primitive_id_counter(), next);
  EXPECT_EQ(map.layer_entries(Layer::Points).size(), 4u);
  EXPECT_EQ(map.layer_entries(Layer::LineStrings).size(), 2u);
  EXPECT_EQ(map.layer_entries(Layer::Lanelets).size(), 1u);
}

TEST(LaneletMap, CentreLineNeverEntersTheMap) {
  LaneletMap map;
  const Lanelet computed = straight_lanelet();
  // Computing the line before the add makes sure the lanelet already has one cached when the map
  // walks it.
  const LineString centre = computed.centerline();
  ASSERT_TRUE(map.add(computed).ok());
  EXPECT_EQ(centre.id(), 0);

  const Lanelet given = straight_lanelet();
  const LineString set = line({{0, 0}, {10, 0}});
  given.set_centerline(set);
  ASSERT_TRUE(map.add(given).ok());
  EXPECT_EQ(set.id(), 0);
  // Four line strings are the two bounds of each lanelet, and eight points are the ends of those
  // bounds: neither the computed nor the given centre line adds to them.
  EXPECT_EQ(map.layer_entries(Layer::LineStrings).size(), 4u);
  EXPECT_EQ(map.layer_entries(Layer::Points).size(), 8u);
}

// Inverting swaps the bounds and flips each one, so the lanelet's right bound, read backwards, is
// the left bound of the inverted handle.
TEST(Lanelet, InvertedHandles) {
  const Lanelet lanelet = straight_lanelet();
  const Lanelet back = lanelet.invert();
  EXPECT_TRUE(back.left_bound().same_record(lanelet.right_bound()));
  EXPECT_TRUE(back.left_bound().inverted());
  EXPECT_TRUE(back.right_bound().same_record(lanelet.left_bound()));
  EXPECT_TRUE(back.right_bound().inverted());

  const LineString set = line({{0, 0}, {10, 0}});
  // A centre line set through an inverted handle reads back there just as it was given, so the
  // original handle has to see it inverted.
  back.set_centerline(set);
  EXPECT_TRUE(back.centerline().same_record(set));
  EXPECT_FALSE(back.centerline().inverted());
  EXPECT_TRUE(lanelet.centerline().inverted());

  // The computed line runs along the stored bounds; an inverted handle sees it flipped.
  const Lanelet other = straight_lanelet().invert();
  EXPECT_TRUE(other.centerline().inverted());
  // The stored line runs from x = 0 to x = 10, so the flipped one starts at 10.
  EXPECT_EQ(other.centerline().points().front().coordinates().x, 10);
}

// The cache is empty until centerline() is first called. Later calls must return that same record,
// not an equal copy.
TEST(Lanelet, CentreLineIsComputedOnce) {
  const Lanelet lanelet = straight_lanelet();
  EXPECT_FALSE(lanelet.cached_centerline().has_value());
  const LineString first = lanelet.centerline();
  EXPECT_TRUE(lanelet.cached_centerline().has_value());
  EXPECT_TRUE(lanelet.centerline().same_record(first));
}

TEST(Lanelet, TwoThreadsGetTheSameCentreLine) {
  // A lanelet's line is computed once, so each round needs a new lanelet to give the two threads
  // another first call to race for.
  for (int round = 0; round < 20; ++round) {
    const Lanelet lanelet = straight_lanelet();
    // The latch holds each thread until both have arrived, so that the two first calls come as
    // close together as possible.
    std::latch start(2);
    // Each thread writes its own slot and the slots are read after the joins, so the array needs
    // no lock.
    LineString got[2] = {line({}), line({})};
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
      threads[t] = std::thread([&, t] {
        start.arrive_and_wait();
        got[t] = lanelet.centerline();
      });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(got[0].same_record(got[1]));
    EXPECT_TRUE(got[0].same_record(lanelet.centerline()));
  }
}

TEST(Primitives, AttributesAndParameters) {
  const Lanelet lanelet = Lanelet::create(0, line({{0, 1}}), line({{0, -1}}),
                                          {{"subtype", "road"}, {"type", "lanelet"}});
  // Setting attributes replaces the whole map: subtype and type are gone afterwards, not merged
  // with location.
  lanelet.set_attributes({{"location", "urban"}});
  EXPECT_EQ(lanelet.attributes(), (AttributeMap{{"location", "urban"}}));

  const LineString l = line({{0, 0}});
  l.set_attributes({{"b", "1"}, {"a", "2"}, {"\xc3\xa9", "3"}, {"Z", "4"}});
  std::string keys;
  for (const auto& [key, value] : l.attributes()) keys += key + ",";
  // Bytes compare as unsigned, so Z (0x5a) comes before a (0x61), and the first byte of the
  // accented letter (0xc3) comes last.
  EXPECT_EQ(keys, "Z,a,b,\xc3\xa9,");  // byte order

  const RegulatoryElement bare = RegulatoryElement::create(7, 0, {}, {});
  EXPECT_TRUE(bare.parameters().empty());
  EXPECT_EQ(bare.kind(), 7);
  // The kind belongs to the handle: with_kind returns another handle, with kind 1, to the record
  // that bare refers to with kind 7.
  EXPECT_EQ(bare.with_kind(1).kind(), 1);
  EXPECT_TRUE(bare.with_kind(1).same_record(bare));
}

TEST(Primitives, ReferencesDoNotKeepLaneletsAlive) {
  LaneletRef ref;
  {
    const Lanelet lanelet = straight_lanelet();
    // The reference remembers the direction of the handle it was taken from, so locking it gives
    // an inverted handle. It does not own the record, which ends with the block.
    ref = lanelet.invert().ref();
    ASSERT_TRUE(ref.lock().has_value());
    EXPECT_TRUE(ref.lock()->inverted());
  }
  EXPECT_FALSE(ref.lock().has_value());
}

// The counter is process-wide, so these run in processes of their own.
class LaneletMapFreshProcess : public testing::Test {
 protected:
  // In this style the death test starts the test program again for the child, so the counter
  // begins at its first value. A plain fork would inherit whatever the earlier tests had left in
  // it.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

namespace {

// EXPECT_EXIT needs its statement to end the process, so the result goes out as the exit code,
// with 0 for success. The message on stderr names the check that failed.
[[noreturn]] void exit_checked(bool ok, const char* what) {
  if (!ok) std::cerr << "failed: " << what << std::endl;
  std::exit(ok ? 0 : 1);
}

}  // namespace

TEST_F(LaneletMapFreshProcess, FirstIdsAre1000And1001) {
  EXPECT_EXIT(
      {
        LaneletMap map;
        const LaneletPoint a = point(0, 0);
        const LaneletPoint b = point(1, 0);
        const bool ok = map.add(a).ok() && map.add(b).ok();
        exit_checked(ok && a.id() == 1000 && b.id() == 1001, "1000 then 1001");
      },
      testing::ExitedWithCode(0), "");
}

// Adding the largest id leaves the counter at that value instead of overflowing past it, and from
// then on no number can be handed out. The lanelet brings ids 5 to 9 and one unnumbered point, and
// that point alone makes the add fail before anything is stored: the point layer still holds one
// entry. The point with id 12 needs no number, so it goes in and makes two.
TEST_F(LaneletMapFreshProcess, ExhaustedCounterRefusesAndAddsNothing) {
  EXPECT_EXIT(
      {
        constexpr PrimitiveId kMax = std::numeric_limits<PrimitiveId>::max();
        LaneletMap map;
        bool ok = map.add(point(0, 0, 0, kMax)).ok();
        ok = ok && peek_primitive_id_counter() == kMax;
        // A lanelet with set ids whose one point has none: refused whole.
        const Lanelet lanelet = Lanelet::create(
            5, LineString::create(6, {point(0, 1, 0, 7), point(1, 1)}, {}),
            LineString::create(8, {point(0, -1, 0, 9)}, {}), {});
        auto refused = map.add(lanelet);
        ok = ok && !refused.ok() &&
             refused.error().message() ==
                 "No primitive identifier is left to hand out: the largest one is taken";
        ok = ok && map.layer_entries(Layer::Points).size() == 1 &&
             map.layer_entries(Layer::LineStrings).empty() &&
             map.layer_entries(Layer::Lanelets).empty();
        // Primitives that need no fresh id still go in.
        ok = ok && map.add(point(0, 0, 0, 12)).ok() &&
             map.layer_entries(Layer::Points).size() == 2;
        exit_checked(ok, "exhausted counter");
      },
      testing::ExitedWithCode(0), "");
}
