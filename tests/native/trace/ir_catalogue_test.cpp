/*
 * Holds the IR catalogue to its exact text and the fingerprint to the hash of that text.
 * build_ir_catalogue turns a map into a catalogue, ir_catalogue_json writes it compactly, and
 * ir_document_for_map joins it with its fingerprint, schema and generator for the indented dump.
 * The larger tests start from every_case_map and change one thing at a time. Those on threads
 * compare against the text hashed in one piece, so that splitting the work cannot alter the
 * result. The last ones cover checking a stated fingerprint and reporting numbers that JSON cannot
 * hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "fixtures/threads_set.hpp"
#include "support/number.hpp"
#include "support/sha256.hpp"
#include "support/text_sink.hpp"
#include "trace/ir_catalogue.hpp"
#include "trace/ir_catalogue_json.hpp"
#include "trace/ir_fingerprint.hpp"
#include "trace/ir_fixture.hpp"

using namespace korvane::trace;
using korvane::core::Map;
using korvane::core::MapMetadata;

namespace {

Map demo_map() {
  MapMetadata metadata;
  metadata.name = "demo";
  return Map(metadata);
}

// Geometry digest of a map with nothing but its metadata. It stands inside the catalogue text, so
// a change to it changes the fingerprint expected below as well.
constexpr const char* kDemoGeometry =
    "sha256:ba5fd98120fe2db36dd810489abec49515f6ffda3851e7eca687d3b668350b88";

}  // namespace

TEST(IrCatalogue, MetadataOnlyMapIsByteExact) {
  // The compact text starts at metadata, while the dump adds schema, generator and fingerprint
  // before it and a line feed at the end. In both, the lists from roads to buildings are written
  // even when empty, but later ones such as sites and structures are left out. The dump also
  // states the generator's version, so a new version changes the expected dump and not the
  // fingerprint.
  const IrDocument document = ir_document_for_map(demo_map());
  EXPECT_EQ(ir_catalogue_json(document.catalogue),
            R"({"metadata":{"name":"demo","origin":{"latitude":0.0,"longitude":0.0,"altitude":0.0},)"
            R"("projection":"local_cartesian","handedness":"RHT"},"roads":[],"lanes":[],)"
            R"("junctions":[],"connections":[],"objects":[],"rules":[],"buildings":[],)"
            R"("geometry":")" + std::string(kDemoGeometry) + R"("})");
  EXPECT_EQ(document.fingerprint,
            "sha256:094808ade7b1ee322ae29bd3f117f62ef0d57562aa66f299a30f607bf2d2eb94");
  EXPECT_EQ(ir_dump_text(document),
            "{\n"
            "  \"schema\": \"korvane-ir/1\",\n"
            "  \"generator\": {\n"
            "    \"name\": \"korvane\",\n"
            "    \"version\": \"0.32.2\"\n"
            "  },\n"
            "  \"fingerprint\": \"" + document.fingerprint + "\",\n"
            "  \"metadata\": {\n"
            "    \"name\": \"demo\",\n"
            "    \"origin\": {\n"
            "      \"latitude\": 0.0,\n"
            "      \"longitude\": 0.0,\n"
            "      \"altitude\": 0.0\n"
            "    },\n"
            "    \"projection\": \"local_cartesian\",\n"
            "    \"handedness\": \"RHT\"\n"
            "  },\n"
            "  \"roads\": [],\n"
            "  \"lanes\": [],\n"
            "  \"junctions\": [],\n"
            "  \"connections\": [],\n"
            "  \"objects\": [],\n"
            "  \"rules\": [],\n"
            "  \"buildings\": [],\n"
            "  \"geometry\": \"" + std::string(kDemoGeometry) + "\"\n"
            "}\n");
}

// Each case of the catalogue's null and left-out rules, as it stands in the compact text.
TEST(IrCatalogue, EveryCaseOfTheEntries) {
  const std::string text = ir_catalogue_json(build_ir_catalogue(fixtures::every_case_map()));
  // Commas and closing brackets in the fragments matter: they prove that no further key follows. A
  // road without a junction says null, but one without pavement has no such key. An object's
  // missing code is null while an empty one stays an empty string, and the structure key appears
  // on the parapet but not on the fence.
  const char* const fragments[] = {
      R"({"metadata":{"name":null,"origin":{"latitude":0.0,"longitude":0.0,"altitude":0.0},)"
      R"("projection":"mgrs","handedness":"LHT"},)",
      // A road with nothing optional: five nulls, no pavement, form or structures.
      R"({"id":"road/1","name":null,"type":"lowSpeed","junction":null,)"
      R"("sections":[{"station":0.0,"lanes":["lane/1/0"]}],"predecessor":null,"successor":null,)"
      R"("speed_limit_mps":null},)",
      // A road with everything.
      R"({"id":"road/2","name":"Main \"st\"","type":"town","junction":"junction/1",)"
      R"("sections":[{"station":0.0,"lanes":["lane/2/0"]},{"station":12.5,"lanes":[]}],)"
      R"("predecessor":{"road":"road/1","end":"end"},"successor":{"junction":"junction/1"},)"
      R"("speed_limit_mps":13.9,"pavement":[{"station":0.0,"paved":true,"surface":"asphalt"},)"
      R"({"station":10.0,"paved":false,"surface":"gravel"}],"form":"slip_road",)"
      R"("structures":[{"structure":"structure/1","from":10.0,"to":20.0}]}],)",
      R"({"id":"lane/1/0","road":"road/1","section":0,"index":0,"side":"right","ordinal":1,)"
      R"("direction":"backward","type":"sidewalk","station_range":[0.0,100.0],"speed_limit_mps":null})",
      R"("index":3,"side":"right","ordinal":1,"direction":"backward","type":"sidewalk",)"
      R"("station_range":[0.0,100.0],"speed_limit_mps":8.0})",
      R"({"id":"junction/1","name":"Cross","incoming":["road/1"],"connecting":["road/2"],)"
      R"("interchange":"interchange/1"})",
      R"({"id":"junction/2","name":null,"incoming":[],"connecting":[]})",
      R"({"id":"connection/a","from":{"lane":"lane/1/0","end":"end"},)"
      R"("to":{"lane":"lane/2/0","end":"start"},"junction":"junction/1"})",
      R"("to":{"lane":"lane/1/0","end":"start"},"junction":null})",
      R"({"id":"object/light","kind":"traffic_light","code":null,"lanes":["lane/1/0"]})",
      R"({"id":"object/sign","kind":"traffic_sign","code":"","lanes":["lane/1/0"]})",
      R"({"id":"object/line","kind":"stop_line","code":null,"lanes":["lane/1/0"]})",
      R"({"id":"object/parapet","kind":"barrier","code":null,"lanes":["lane/1/0"],)"
      R"("structure":"structure/1"})",
      R"({"id":"object/fence","kind":"barrier","code":null,"lanes":["lane/1/0"]})",
      R"("rules":[{"id":"rule/0","kind":"traffic_light","lanes":["lane/1/0"],)"
      R"("objects":["object/light","object/line"]},)"
      R"({"id":"rule/1","kind":"right_of_way","lanes":["lane/1/0","lane/2/0"],"objects":[]},)"
      R"({"id":"rule/2","kind":"speed_limit","lanes":["lane/2/0"],"objects":[]},)"
      R"({"id":"rule/3","kind":"right_of_way","lanes":["lane/2/0"],"objects":["object/line"]}],)",
      R"("buildings":[{"id":"building/1","kind":"house","parts":["part/1/0"],"frontage":"road/1"},)"
      R"({"id":"building/2","kind":"shed","parts":[],"frontage":null}],)",
      R"("sites":[{"id":"site/pit","name":"Pit","kind":"pit","land_covers":["landcover/1"],)"
      R"("surfaces":["tin/1"],"roads":["road/1"]},{"id":"site/river","name":null,"kind":"river",)"
      R"("land_covers":[],"surfaces":[],"roads":[]}],)",
      R"("tin_surfaces":[{"id":"tin/1","site":null,"breaklines":["breakline/1"],"nodes":4,)"
      R"("triangles":2}],)",
      R"("tin_breaklines":[{"id":"breakline/1","surface":"tin/1","kind":"crest"}],)",
      R"("land_covers":[{"id":"landcover/1","site":"site/pit","kind":"water","draped_on":"tin/1"},)"
      R"({"id":"landcover/2","site":null,"kind":"grass","draped_on":null}],)",
      R"("structures":[{"id":"structure/1","name":"High","kind":"bridge","form":"viaduct",)"
      R"("carries":[{"road":"road/2","from":10.0,"to":20.0},{"road":"road/2","from":30.0,"to":40.0},)"
      R"({"road":"road/1","from":0.0,"to":5.0}],"site":"site/pit"},)"
      R"({"id":"structure/2","name":null,"kind":"tunnel","form":"cut_and_cover","carries":[],)"
      R"("site":null}],)",
      R"("grade_separations":[{"id":"separation/1","over":{"road":"road/2","from":10.0,"to":20.0},)"
      R"("under":"road/1@12.500-40.000","via":"structure/1"},)"
      R"({"id":"separation/2","over":{"road":"road/2","from":10.0,"to":20.0},)"
      R"("under":"landcover/1","via":"structure/1"}],)",
      R"("interchanges":[{"id":"interchange/1","name":"North","kind":"diamond",)"
      R"("junctions":["junction/1"],"roads":["road/2"],"structures":["structure/1"]}],"geometry":"sha256:)",
  };
  for (const char* fragment : fragments) {
    EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
  }
}

TEST(IrCatalogue, UnderStationsHaveThreeDecimalsRoundedFromTheBinaryValue) {
  using korvane::core::RoadId;
  using korvane::core::RoadSpan;
  // The value 25.0625 is exact in binary, so its fourth decimal is a true tie and 25.062 wins over
  // 25.063. In the last case the minus of the second station follows the joining dash, giving two
  // in a row, so the text cannot be taken apart by simply splitting at dashes.
  const struct {
    double from;
    double to;
    const char* text;
  } cases[] = {
      {12.5, 40, "road/2@12.500-40.000"},
      {0, 25.0625, "road/2@0.000-25.062"},  // an exact tie goes to the even digit
      {0, 25.0635, "road/2@0.000-25.064"},  // the double lies above the tie
      {-1.5, -0.25, "road/2@-1.500--0.250"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(under_text(RoadSpan{RoadId("road/2"), c.from, c.to}), c.text);
  }
  // A land cover has no stations, so its id stands alone.
  EXPECT_EQ(under_text(korvane::core::LandCoverId("landcover/river")), "landcover/river");
}

TEST(IrFingerprint, FollowsTheCatalogueText) {
  Map map = fixtures::every_case_map();
  const std::string first = ir_document_for_map(map).fingerprint;
  // The prefix sha256: takes 7 characters and the 32 bytes in hex take 64.
  EXPECT_EQ(first.size(), 71u);
  EXPECT_EQ(ir_document_for_map(map).fingerprint, first);

  // The name is part of the road's catalogue entry, so this edit reaches the fingerprint through
  // the text itself.
  map.roads.get_mut(korvane::core::RoadId("road/1"))->name = "renamed";
  EXPECT_NE(ir_document_for_map(map).fingerprint, first);

  // Only the geometry digest sees a lane's offsets.
  Map moved = fixtures::every_case_map();
  moved.lanes.get_mut(korvane::core::LaneId("lane/1/0"))->left_offset = 0.5;
  const IrCatalogue a = build_ir_catalogue(fixtures::every_case_map());
  IrCatalogue b = build_ir_catalogue(moved);
  EXPECT_NE(a.geometry, b.geometry);
  EXPECT_NE(ir_fingerprint(a), ir_fingerprint(b));
  // With the geometry digest copied over, equality of all the rest proves that the offset reached
  // the catalogue by no other way.
  b.geometry = a.geometry;
  EXPECT_EQ(a, b);
}

using korvane::fixtures::ThreadsSet;

TEST(IrFingerprint, RunsOnSeveralThreadsHashTheCatalogueText) {
  // Lists long enough for several batches of runs on eight threads, and one of a single
  // element; the digest is that of the text written in one piece.
  IrCatalogue catalogue = build_ir_catalogue(fixtures::every_case_map());
  // The lists grow from this copy because inserting a vector's own range into itself is undefined:
  // growth may move the elements being read.
  const IrCatalogue one = catalogue;
  // Whole copies are added each round, so the list ends at 9000 lanes or a little more. Ids
  // repeat, which does no harm here since the catalogue's lists are plain vectors. The loop ends
  // only if the fixture has at least one lane.
  while (catalogue.lanes.size() < 9000) {
    catalogue.lanes.insert(catalogue.lanes.end(), one.lanes.begin(), one.lanes.end());
    catalogue.connections.insert(catalogue.connections.end(), one.connections.begin(),
                                 one.connections.end());
  }
  catalogue.roads.resize(1);
  const std::string whole = ir_catalogue_json(catalogue);
  const std::string expected = korvane::support::sha256_text(korvane::support::sha256(whole));
  for (const char* threads : {"1", "3", "8"}) {
    // Needs a name: a temporary would be destroyed at the end of this statement, before the
    // hashing below.
    const ThreadsSet set(threads);
    EXPECT_EQ(ir_fingerprint(catalogue), expected) << threads << " threads";
  }
}

TEST(IrFingerprint, OfAMapIsThatOfItsCatalogue) {
  Map map = fixtures::every_case_map();
  // Lanes enough for several batches of runs on eight threads.
  const korvane::core::Lane first = map.lanes[0];
  for (int i = 0; i < 9000; ++i) {
    korvane::core::Lane lane = first;
    // The map finds lanes by id, unlike the catalogue's plain lists, so each copy needs its own,
    // given both as the key and inside the lane.
    lane.id = korvane::core::LaneId("lane/copy/" + std::to_string(i));
    ASSERT_FALSE(map.lanes.insert(lane.id, lane).has_value());
  }
  // Takes the long way through a complete catalogue. map_ir_fingerprint is handed the map itself
  // and has to reach the same value for any thread count.
  const std::string expected = ir_fingerprint(build_ir_catalogue(map));
  for (const char* threads : {"1", "8"}) {
    const ThreadsSet set(threads);
    EXPECT_EQ(map_ir_fingerprint(map), expected) << threads << " threads";
  }
}

TEST(IrFingerprint, VerifyComparesTheStatedText) {
  IrDocument document = ir_document_for_map(fixtures::every_case_map());
  EXPECT_TRUE(verify_ir_fingerprint(document, "map.ir.json").ok());
  // Schema and generator are not hashed.
  document.schema = "korvane-ir/9";
  document.generator.version = "0";
  EXPECT_TRUE(verify_ir_fingerprint(document, "map.ir.json").ok());

  // Saved first because the loop below overwrites the fingerprint in place, and the expected
  // message quotes both texts.
  const std::string computed = document.fingerprint;
  // Upper case leaves the hex value the same, yet the check must fail: the stated fingerprint is
  // compared as text, prefix included, and not as a number.
  for (char& c : document.fingerprint) c = static_cast<char>(std::toupper(c));
  const auto upper = verify_ir_fingerprint(document, "map.ir.json");
  ASSERT_FALSE(upper.ok());
  EXPECT_EQ(upper.error().message(),
            "map.ir.json states " + document.fingerprint + " but its contents hash to " +
                computed + "; it has been changed since it was written");
}

// A dump's number that JSON holds none for is written null and handed back, naming what it is
// of, for the export to refuse the dump.
TEST(IrDump, GivesTheFirstNumberJsonCannotHoldNamingItsElement) {
  const IrDocument good = ir_document_for_map(fixtures::every_case_map());
  korvane::support::StringSink sink;
  // An empty result means that each number could be written. This has to hold before anything is
  // spoilt, or a later report might be about the fixture and not about the case.
  EXPECT_FALSE(write_ir_dump(good, sink));
  // The cases call front() and back() on these lists, which is undefined on an empty vector, so
  // the test stops here if one has no elements. The order of the conditions matters too:
  // structures and roads are known to be filled before their own front() and back() are used.
  ASSERT_FALSE(good.catalogue.roads.empty() || good.catalogue.lanes.empty() ||
               good.catalogue.structures.empty() || good.catalogue.grade_separations.empty() ||
               good.catalogue.structures.front().carries.empty() ||
               good.catalogue.roads.back().sections.empty());
  const double nan = std::nan("");
  const double inf = INFINITY;
  const struct {
    // Lambdas without captures convert to plain function pointers, so each case can carry its own
    // edit. Between them the cases use NaN and both infinities, in direct fields as well as nested
    // ones.
    void (*spoil)(IrCatalogue&, double);
    double value;
    const char* key;
  } cases[] = {
      {[](IrCatalogue& c, double v) { c.metadata.origin.altitude = v; }, nan, "altitude"},
      {[](IrCatalogue& c, double v) { c.roads.back().sections.back().station = v; }, -inf,
       "station"},
      {[](IrCatalogue& c, double v) { c.roads.back().speed_limit_mps = v; }, inf,
       "speed_limit_mps"},
      {[](IrCatalogue& c, double v) { c.lanes.back().station_range.second = v; }, nan,
       "station_range"},
      {[](IrCatalogue& c, double v) { c.structures.front().carries.back().to = v; }, nan, "to"},
      {[](IrCatalogue& c, double v) { c.grade_separations.back().over.from = v; }, inf, "from"},
  };
  // Matched to the cases by index, so a new case needs its entry at the same place or the loop
  // reads past the end. Nested numbers are named by the element that owns them: a section's
  // station by its road, a carried span by its structure. The origin has no id and is given in
  // words.
  const std::string elements[] = {
      "the map's origin",
      good.catalogue.roads.back().id,
      good.catalogue.roads.back().id,
      good.catalogue.lanes.back().id,
      good.catalogue.structures.front().id,
      good.catalogue.grade_separations.back().id,
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A fresh copy for each case; otherwise an earlier spoilt number would remain and could be
    // reported first.
    IrDocument spoilt = good;
    cases[i].spoil(spoilt.catalogue, cases[i].value);
    korvane::support::StringSink out;
    const auto unwritten = write_ir_dump(spoilt, out);
    ASSERT_TRUE(unwritten) << cases[i].key;
    EXPECT_EQ(unwritten->element, elements[i]) << cases[i].key;
    EXPECT_EQ(unwritten->key, cases[i].key);
    // Compared as text because NaN is not equal to itself. The value handed back is the number as
    // it stood in the catalogue, not the null written in its place.
    EXPECT_EQ(korvane::support::shortest(unwritten->value),
              korvane::support::shortest(cases[i].value));
  }
}
