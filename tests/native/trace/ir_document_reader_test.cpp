/*
 * Tests reading an IR document from text and the errors that refuse one. Two entry points are
 * used: parse_ir_document settles only whether the text has the right shape, while
 * read_ir_document takes a path for its messages and also checks the schema and the fingerprint.
 * The round-trip tests dump a fixture map and read it back; the others change a small literal
 * document or a dump by text replacement and compare the outcome. Expected positions depend on the
 * line breaks of that literal, so moving one of them shifts the messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/json_writer.hpp"
#include "trace/built_crossroads.hpp"
#include "trace/ir_catalogue_json.hpp"
#include "trace/ir_document_reader.hpp"
#include "trace/ir_fingerprint.hpp"
#include "trace/ir_fixture.hpp"

using namespace korvane::trace;
using korvane::support::JsonKind;
using korvane::support::JsonValue;
using korvane::support::JsonWriter;

namespace {

// The value again, on one line, every object's keys in reverse order.
void write_reversed(const JsonValue& value, JsonWriter& w) {
  switch (value.kind) {
    case JsonKind::Null:
      return w.null();
    case JsonKind::Boolean:
      return w.flag(value.boolean);
    case JsonKind::Number:
      // Unsigned integers take their own path because a double holds every integer exactly only up
      // to 2^53; a larger one sent through as_double could come back changed.
      if (value.number.kind == korvane::support::JsonNumber::Kind::Unsigned) {
        return w.count(value.number.unsigned_value);
      }
      return w.number(value.number.as_double());
    case JsonKind::String:
      return w.string(value.string);
    case JsonKind::Array:
      w.begin_array();
      // Arrays keep their order: a record may be written as an array, where a field is known by
      // its position alone.
      for (const auto& item : value.items) write_reversed(item, w);
      return w.end_array();
    case JsonKind::Object:
      w.begin_object();
      // The reversal is applied at each object on the way down, so nested records are turned round
      // as well as the document itself.
      for (auto it = value.members.rbegin(); it != value.members.rend(); ++it) {
        // The key goes out while the argument is evaluated, so it stands before the value that the
        // recursive call then writes.
        write_reversed(it->value, w.key(it->key));
      }
      return w.end_object();
  }
}

// Parses the dump into a generic JSON tree and writes that tree out again, so the result differs
// from the dump in whitespace and key order but not in content. It must be given valid JSON, or
// the assertion fires.
std::string reversed_on_one_line(const std::string& text) {
  auto value = korvane::support::parse_json(text);
  KORVANE_ASSERT(value.ok(), "the dump is JSON");
  JsonWriter writer(korvane::support::JsonLayout::Compact);
  write_reversed(*value, writer);
  return writer.take();
}

}  // namespace

TEST(IrDocumentReader, ReadsBackWhatWasWrittenInAnyLayout) {
  // The two maps and the two layouts give four reads, each compared with the document that was
  // written.
  for (const auto& map : {fixtures::every_case_map(), fixtures::built_crossroads()}) {
    const IrDocument written = ir_document_for_map(map);
    const std::string dump = ir_dump_text(written);
    for (const std::string& text : {dump, reversed_on_one_line(dump)}) {
      auto read = read_ir_document(text, "map.ir.json");
      ASSERT_TRUE(read.ok()) << read.error().message();
      EXPECT_EQ(*read, written);
      // Compares the catalogues once more as JSON text, so a difference that shows in the output
      // is caught even if operator== were to overlook it.
      EXPECT_EQ(ir_catalogue_json(read->catalogue), ir_catalogue_json(written.catalogue));
    }
  }
}

// A successful read here also means that the fingerprint matched: the hash of the catalogue
// holding NaN has to equal the one stated when the dump was made.
TEST(IrDocumentReader, NotFiniteNumbersComeBackAsNaNAndStillVerify) {
  korvane::core::Map map = fixtures::every_case_map();
  // Relies on the fixture giving road/2 a second section; with one section this index would be out
  // of range.
  map.roads.get_mut(korvane::core::RoadId("road/2"))->sections[1].station = NAN;
  map.roads.get_mut(korvane::core::RoadId("road/2"))->speed_limit =
      korvane::core::SpeedLimit{INFINITY};
  const std::string dump = ir_dump_text(ir_document_for_map(map));
  EXPECT_NE(dump.find("\"station\": null"), std::string::npos);
  auto read = read_ir_document(dump, "map.ir.json");
  ASSERT_TRUE(read.ok()) << read.error().message();
  // NaN is unequal to itself, so comparing whole documents as the round-trip test does would fail
  // here; the field is tested by itself. Index 1 is road/2, the second road of the fixture.
  EXPECT_TRUE(std::isnan(read->catalogue.roads[1].sections[1].station));
  // A speed limit that is not finite is written as none.
  EXPECT_FALSE(read->catalogue.roads[1].speed_limit_mps.has_value());
}

namespace {

// A dump of one road, one lane, one junction and one object; its closing brace stands alone
// on line 7. Records are written in both forms.
const std::string kBase =
    R"({"schema":"korvane-ir/1","generator":["korvane","0.32.2"],"fingerprint":"f",)"
    "\n"
    R"("metadata":{"name":null,"origin":[0,0,0],"projection":"utm","handedness":"RHT"},)"
    "\n"
    R"("roads":[["road/1",null,"town",null,[[0,["lane/1/0"]]],null,null,null]],)"
    "\n"
    R"("lanes":[{"id":"lane/1/0","road":"road/1","section":0,"index":0,"side":"left",)"
    R"("ordinal":1,"direction":"forward","type":"driving","station_range":[0,10],)"
    R"("speed_limit_mps":null}],)"
    "\n"
    R"("junctions":[["junction/1",null,[],[]]],"connections":[],)"
    R"("objects":[["object/1","stop_line",null,[]]],"rules":[],"buildings":[],)"
    "\n"
    R"("geometry":"g")"
    "\n"
    "}";

// Applies the edits in order, each to the text the earlier ones left, so a later edit may search
// for something an earlier one put in.
std::string edited(const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string text = kBase;
  for (const auto& [from, to] : edits) {
    // The search starts from the beginning and only the first match is replaced, so the text to
    // find must be long enough to hit the intended record. A text that is not found trips the
    // assertion rather than leaving the document unedited.
    const std::size_t at = text.find(from);
    KORVANE_ASSERT(at != std::string::npos, "the edit finds its text");
    text.replace(at, from.size(), to);
  }
  return text;
}

// Uses parse_ir_document because the base document states the fingerprint "f", and its edits would
// change the contents anyway. The message comes without a file path in front.
std::string outcome(const std::string& text) {
  auto document = parse_ir_document(text);
  return document.ok() ? "ok" : document.error().text();
}

// An error inside the catalogue is reported at the document's closing brace and not where the bad
// value stands, so these cases share one position.
const std::string kAtClose = " at line 7 column 1";
const std::string kUntagged = "data did not match any variant of untagged enum LinkEntry";

}  // namespace

TEST(IrDocumentReader, EditsAndTheirMessages) {
  // The end of the road record: predecessor, successor and speed limit. The record has 8 of its 11
  // elements, and the last three may be left out. Dropping one null leaves 7, which is too short;
  // adding three elements and a 5 gives 12, which is too long.
  const std::string road_end = ",null,null,null]]";
  const std::string lane_index = R"("index":0)";
  const std::string lane_speed = R"("speed_limit_mps":null)";
  const std::string range = R"("station_range":[0,10])";
  // Starts at the section list so that the null after it is the predecessor and not one of the
  // later nulls. with_predecessor leaves that slot open for the case to fill.
  const std::string predecessor = R"([[0,["lane/1/0"]]],null)";
  const std::string with_predecessor = R"([[0,["lane/1/0"]]],)";
  // The index cases mark the edges of an unsigned 64-bit integer: 18446744073709551615 is 2^64 - 1
  // and is accepted, one more is read as floating point and refused, and so are 2.0 and -0. Keys
  // the reader does not know, such as lanes_, are skipped, so renaming a key amounts to removing
  // it.
  const struct {
    std::vector<std::pair<std::string, std::string>> edits;
    std::string message;
  } cases[] = {
      {{}, "ok"},
      {{{road_end, ",null,null]]"}},
       "invalid length 7, expected struct RoadEntry with 11 elements" + kAtClose},
      {{{road_end, ",null,null,null,[],null,[],5]]"}},
       "invalid length 12, expected 11 elements in sequence" + kAtClose},
      {{{R"(["junction/1",null,[],[]])", R"(["junction/1",null,[],[],"interchange/1"])"}}, "ok"},
      {{{R"({"name":null,"origin":[0,0,0],"projection":"utm","handedness":"RHT"})",
         R"([null,[0,0,0],"utm"])"}},
       "invalid length 3, expected struct MetadataEntry with 4 elements" + kAtClose},
      {{{lane_index, R"("index":2.0)"}},
       "invalid type: floating point `2.0`, expected usize" + kAtClose},
      {{{lane_index, R"("index":-1)"}}, "invalid value: integer `-1`, expected usize" + kAtClose},
      {{{lane_index, R"("index":-0)"}},
       "invalid type: floating point `-0.0`, expected usize" + kAtClose},
      {{{lane_index, R"("index":18446744073709551615)"}}, "ok"},
      {{{lane_index, R"("index":18446744073709551616)"}},
       "invalid type: floating point `18446744073709552000.0`, expected usize" + kAtClose},
      {{{lane_speed, R"("speed_limit_mps":14)"}}, "ok"},
      {{{"," + lane_speed, ""}}, "ok"},
      {{{lane_speed, R"("speed_limit_mps":"14")"}},
       "invalid type: string \"14\", expected f64" + kAtClose},
      {{{range, R"("station_range":[0])"}},
       "invalid length 1, expected an array of length 2" + kAtClose},
      {{{range, R"("station_range":[0,1,2])"}},
       "invalid length 3, expected 2 elements in sequence" + kAtClose},
      {{{range, R"("station_range":null)"}},
       "invalid type: null, expected an array of length 2" + kAtClose},
      {{{predecessor, with_predecessor + R"({"junction":"junction/3"})"}}, "ok"},
      {{{predecessor, with_predecessor + R"({"road":"road/1","end":"start","junction":"j"})"}},
       "ok"},
      {{{predecessor, with_predecessor + R"({"road":"road/1"})"}}, kUntagged + kAtClose},
      {{{predecessor, with_predecessor + R"(["road/1","start"])"}}, kUntagged + kAtClose},
      {{{predecessor, with_predecessor + R"("junction/3")"}}, kUntagged + kAtClose},
      {{{predecessor, with_predecessor + R"({"junction":3})"}}, kUntagged + kAtClose},
      {{{R"("buildings":[])", R"("buildings":[],"sites":null)"}},
       "invalid type: null, expected a sequence" + kAtClose},
      {{{R"([0,["lane/1/0"]])", "[1]"}},
       "invalid length 1, expected struct SectionEntry with 2 elements" + kAtClose},
      {{{R"([0,["lane/1/0"]])", R"(["0",["lane/1/0"]])"}},
       "invalid type: string \"0\", expected f64" + kAtClose},
      {{{R"("lanes":[{"id":"lane/1/0",)", R"("lanes":[{"id":"lane/1/0","id":"x",)"}},
       "duplicate field `id`" + kAtClose},
      {{{R"("fingerprint":"f",)", R"("fingerprint":"f","schema":"again",)"}},
       "duplicate field `schema` at line 1 column 84"},
      {{{R"("rules":[],)", R"("rules":[],"roads":[],)"}}, "duplicate field `roads`" + kAtClose},
      {{{R"({"schema":"korvane-ir/1",)", "{"}, {R"("metadata":{"name":null,"origin":[0,0,0],)"
                                                 R"("projection":"utm","handedness":"RHT"},)",
                                                 ""}},
       "missing field `schema`" + kAtClose},
      {{{R"("lanes":[)", R"("lanes_":[)"}, {road_end, ",null]]"}},
       "invalid length 6, expected struct RoadEntry with 11 elements" + kAtClose},
      {{{R"("lanes":[)", R"("lanes_":[)"}}, "missing field `lanes`" + kAtClose},
      {{{R"("geometry":"g")", R"("unknown":{"any":[1,2,{}]})"}}, "missing field `geometry`" + kAtClose},
      {{{"\n}", "\n} \t\r\n"}}, "ok"},
      {{{"\n}", "\n} x"}}, "trailing characters at line 7 column 3"},
      // A syntax error beats every catalogue error; a document key is read where it stands.
      {{{R"("metadata")", R"("metadata_")"}, {R"("geometry":"g")", R"("geometry":)"}},
       "expected value at line 7 column 1"},
      {{{R"("schema":"korvane-ir/1")", R"("schema":1)"}, {R"("geometry":"g")", R"("geometry":)"}},
       "invalid type: integer `1`, expected a string at line 1 column 11"},
  };
  // Prints the edited document on failure, since the cases have no names.
  for (const auto& c : cases) EXPECT_EQ(outcome(edited(c.edits)), c.message) << edited(c.edits);
  EXPECT_EQ(outcome(""), "EOF while parsing a value at line 1 column 0");
  // The column counts from 1, so the bracket after one space is in column 2.
  EXPECT_EQ(outcome(" [1]"), "invalid type: sequence, expected struct IrDocument at line 1 column 2");
}

// Checks the values behind the "ok" results above: elements left off the end of an array record
// become empty lists or absent values.
TEST(IrDocumentReader, ReadsTheValuesEachFormGives) {
  auto document = parse_ir_document(edited({{R"("speed_limit_mps":null)", R"("speed_limit_mps":14)"}}));
  ASSERT_TRUE(document.ok());
  const RoadEntry& road = document->catalogue.roads.at(0);
  EXPECT_TRUE(road.pavement.empty());
  EXPECT_FALSE(road.form.has_value());
  EXPECT_TRUE(road.structures.empty());
  // An integer in the text is taken where a floating point value is wanted.
  EXPECT_EQ(document->catalogue.lanes.at(0).speed_limit_mps, 14.0);
  EXPECT_EQ(document->catalogue.lanes.at(0).station_range, std::make_pair(0.0, 10.0));
  EXPECT_FALSE(document->catalogue.junctions.at(0).interchange.has_value());
  EXPECT_FALSE(document->catalogue.objects.at(0).structure.has_value());
  // The base document has no "sites" key at all; a missing list reads as empty, whereas an
  // explicit null is refused above.
  EXPECT_TRUE(document->catalogue.sites.empty());

  // The order of the edits matters: the second looks for a closing brace before the two nulls,
  // which exists only once the first has put an object in the predecessor's place.
  auto linked = parse_ir_document(edited(
      {{R"([[0,["lane/1/0"]]],null)", R"([[0,["lane/1/0"]]],{"road":"road/1","end":"start","junction":"j"})"},
       {R"(},null,null]])", R"(},{"junction":"junction/3","road":"road/1"},null]])"}}));
  ASSERT_TRUE(linked.ok()) << linked.error().text();
  // With road, end and junction all present, the road link wins and the junction is ignored.
  EXPECT_EQ(linked->catalogue.roads.at(0).predecessor, LinkEntry(RoadEndLink{"road/1", "start"}));
  // A road without an end does not make a road link, so the entry falls through to the junction
  // link.
  EXPECT_EQ(linked->catalogue.roads.at(0).successor, LinkEntry(JunctionLink{"junction/3"}));
}

// Not JSON before the schema, the schema before the fingerprint.
TEST(IrDocumentReader, ChecksInOrder) {
  const IrDocument written = ir_document_for_map(fixtures::every_case_map());
  const std::string dump = ir_dump_text(written);
  const auto message = [](const std::string& text) {
    auto read = read_ir_document(text, "out/map.ir.json");
    return read.ok() ? "ok" : read.error().message();
  };
  // Replaces the first match only. A text that is not in the dump makes std::string::replace throw
  // std::out_of_range, so a change in the dump's layout cannot go unnoticed.
  const auto replaced = [&dump](const std::string& from, const std::string& to) {
    std::string text = dump;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // The text has two faults, and the syntax error is the one reported. The x follows the dump's
  // final newline, so it stands on the line numbered one above the count of newlines.
  EXPECT_EQ(message(replaced("korvane-ir/1", "korvane-ir/2") + "x"),
            "out/map.ir.json: trailing characters at line " +
                std::to_string(std::count(dump.begin(), dump.end(), '\n') + 1) + " column 1");
  EXPECT_EQ(message(replaced("korvane-ir/1", "korvane-ir/2")),
            "out/map.ir.json: schema `korvane-ir/2`, expected `korvane-ir/1`");
  // Makes the same change in memory as the text edit below, to obtain the hash that the reader
  // should compute from the edited text.
  IrDocument renamed = written;
  renamed.catalogue.roads[0].name = "elsewhere";
  // The match spans two lines so that it hits the nameless road of type lowSpeed, which is
  // roads[0], and not some other null name.
  EXPECT_EQ(message(replaced("\"name\": null,\n      \"type\": \"lowSpeed\"",
                             "\"name\": \"elsewhere\",\n      \"type\": \"lowSpeed\"")),
            "out/map.ir.json states " + written.fingerprint + " but its contents hash to " +
                ir_fingerprint(renamed.catalogue) + "; it has been changed since it was written");
  // An unknown key, even with nested values, leaves the fingerprint valid: the hash is taken over
  // the catalogue that was read, not over the text.
  EXPECT_EQ(message(replaced("{\n", "{\n  \"note\": [1, {\"a\": null}],\n")), "ok");
}
