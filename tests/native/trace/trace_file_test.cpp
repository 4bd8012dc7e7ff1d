/*
 * Checks how a trace record is read from JSON text, before its digest or its words are judged. A
 * helper builds a valid text in which keys can be replaced or dropped, and the tests compare what
 * read_trace_record makes of such texts, either the record or the error with its position. The
 * nested readers are also driven by hand on one shared reader. The expected columns count
 * characters of the helper's text, so a change to its constants moves them.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "trace/trace_file.hpp"

using namespace korvane::trace;

namespace {

const char* const kGenerator = R"({"name":"korvane","version":"0.32.2"})";
const char* const kFiles = R"([{"path":"net.nod.xml","sha256":"sha256:bb"}])";
// The second link leaves out its role, which must read as absent and not as an empty string.
const char* const kLinks =
    R"([{"ir":"road/main","ref":"main","rel":"exact","role":"edge"},)"
    R"({"ir":"lane/main/0","ref":"main_0","rel":"part"}])";

// A trace file on one line, its keys in the written order; `changes` replaces a key's value
// text, or drops the key when it maps to nothing.
std::string trace_text(const std::map<std::string, std::optional<std::string>>& changes = {}) {
  // An array, because the key order decides the expected columns. The text up to the first comma
  // is 28 characters and `"generator":` adds 12, so the generator's value starts at column 41.
  const std::pair<const char*, std::string> fields[] = {
      {"schema", R"("korvane-trace/1")"}, {"generator", kGenerator},
      {"format", R"("sumo")"},            {"direction", R"("export")"},
      {"ir_fingerprint", R"("sha256:aa")"}, {"files", kFiles},
      {"links", kLinks},                  {"digest", R"("sha256:cc")"},
  };
  std::string text = "{";
  for (const auto& [key, value] : fields) {
    const auto change = changes.find(key);
    if (change != changes.end() && !change->second) continue;
    // Testing the length and not the loop index keeps the text valid when the first key is
    // dropped.
    if (text.size() > 1) text += ",";
    text += std::string("\"") + key + "\":" + (change != changes.end() ? *change->second : value);
  }
  return text + "}";
}

// Seven of the eight values with the array left open, so a case can close it too early or go on
// past the end.
const char* const kPositional =
    R"(["korvane-trace/1",["korvane","0.32.2"],"sumo","export","sha256:aa",[],[])";

TraceFile expected_record() {
  TraceFile record;
  record.schema = "korvane-trace/1";
  record.generator = Generator{"korvane", "0.32.2"};
  record.format = "sumo";
  record.direction = "export";
  record.ir_fingerprint = "sha256:aa";
  record.files = {FileDigest{"net.nod.xml", "sha256:bb"}};
  record.links = {LinkRecord{"road/main", "main", "exact", "edge"},
                  LinkRecord{"lane/main/0", "main_0", "part", std::nullopt}};
  record.digest = "sha256:cc";
  return record;
}

std::string outcome(const std::string& text) {
  auto record = read_trace_record(text);
  return record.ok() ? "ok" : record.error().text();
}

}  // namespace

// The position depends on the failure: a wrong type points at the start of the value, an absent
// key at the closing brace, a short array at its closing bracket. The full text is 338 characters;
// dropping the schema takes away 27 and the digest 21, which gives 290.
TEST(TraceRecord, RefusalsWithTheirPositions) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"5", "invalid type: integer `5`, expected struct TraceFile at line 1 column 1"},
      {"\"trace\"",
       "invalid type: string \"trace\", expected struct TraceFile at line 1 column 1"},
      {trace_text({{"format", "5"}}),
       "invalid type: integer `5`, expected a string at line 1 column 88"},
      {trace_text({{"files", "null"}}),
       "invalid type: null, expected a sequence at line 1 column 153"},
      {trace_text({{"generator", "null"}}),
       "invalid type: null, expected struct Generator at line 1 column 41"},
      {trace_text({{"files", "[3]"}}),
       "invalid type: integer `3`, expected struct FileDigest at line 1 column 154"},
      {trace_text({{"links", R"([{"ir":"a","ref":"b","rel":"c","role":5}])"}}),
       "invalid type: integer `5`, expected a string at line 1 column 245"},
      // Repeated even with the same value; reported at the end of the second key.
      {R"({"schema":"korvane-trace/1",)" + trace_text().substr(1),
       "duplicate field `schema` at line 1 column 36"},
      // The first absent key in field order, at the closing brace.
      {trace_text({{"schema", std::nullopt}, {"digest", std::nullopt}}),
       "missing field `schema` at line 1 column 290"},
      {trace_text({{"files", R"([{"path":"a"}])"}}),
       "missing field `sha256` at line 1 column 165"},
      {"{\n  \"schema\": \"korvane-trace/1\",\n  \"generator\": {\"name\": \"korvane\"}\n}",
       "missing field `version` at line 3 column 34"},
      {trace_text({{"links", R"([["road/main","main"]])"}}),
       "invalid length 2, expected struct LinkRecord with 4 elements at line 1 column 227"},
      {std::string(kPositional) + "]",
       "invalid length 7, expected struct TraceFile with 8 elements at line 1 column 74"},
      {std::string(kPositional) + R"(,"sha256:cc","x"])",
       "trailing characters at line 1 column 87"},
      {trace_text() + " {}", "trailing characters at line 1 column 340"},
      // An unknown key's value is still read, however deep it is.
      {trace_text({{"files",
                    R"([{"path":"a","sha256":"b","extra":{"k":[1,2,[3]]},"extra":tru}])"}}),
       "expected value at line 1 column 214"},
      {R"({"x":)" + std::string(127, '[') + std::string(127, ']') + "}",
       "nesting deeper than 128 levels at line 1 column 132"},
  };
  // In the deep case the object is one level and the 127 brackets bring it to 128, so the error
  // falls on the last opening bracket: 5 characters before them plus 127 is column 132.
  for (const auto& c : cases) EXPECT_EQ(outcome(c.text), c.message) << c.text;
}

// Key order, unknown or repeated unknown keys, and arrays in place of objects must not affect the
// result. A role is absent when its key is left out, when it is null, or when the array form ends
// after three values.
TEST(TraceRecord, LayoutsThatReadToTheSameRecord) {
  const std::string reversed =
      std::string(R"({"digest":"sha256:cc","links":)") + kLinks + R"(,"files":)" + kFiles +
      R"(,"ir_fingerprint":"sha256:aa","direction":"export","format":"sumo","generator":)" +
      R"({"version":"0.32.2","name":"korvane"},"schema":"korvane-trace/1"})";
  const std::string positional =
      std::string(R"(["korvane-trace/1",["korvane","0.32.2"],"sumo","export","sha256:aa",)") +
      R"([["net.nod.xml","sha256:bb"]],[["road/main","main","exact","edge"],)" +
      R"(["lane/main/0","main_0","part"]],"sha256:cc"])";
  const std::string texts[] = {
      trace_text(),
      trace_text() + "\n",
      reversed,
      positional,
      "{\"unknown\": {\"a\": [1, [2.5e3, null]], \"b\": \"\\u00e9\"}, \"unknown\": 2," +
          trace_text().substr(1),
      trace_text({{"links", R"([{"ir":"road/main","ref":"main","rel":"exact","role":"edge"},)"
                            R"({"ir":"lane/main/0","ref":"main_0","rel":"part","role":null}])"}}),
  };
  for (const std::string& text : texts) {
    auto record = read_trace_record(text);
    ASSERT_TRUE(record.ok()) << text << "\n" << record.error().text();
    EXPECT_EQ(*record, expected_record()) << text;
  }
}

// Reading judges no words and no digests, so the odd direction, relation and file digest come
// through. Escapes are still decoded: the pair d83d de00 becomes the bytes F0 9F 98 80. The empty
// role stays distinct from an absent one.
TEST(TraceRecord, ValuesAreTakenAsWritten) {
  auto record = read_trace_record(trace_text(
      {{"direction", R"("sideways")"},
       {"files", R"([{"path":"/abs\/olute","sha256":"not a digest"}])"},
       {"links", R"([{"ir":"x","ref":"\ud83d\ude00","rel":"copied","role":""}])"}}));
  ASSERT_TRUE(record.ok()) << record.error().text();
  EXPECT_EQ(record->direction, "sideways");
  EXPECT_EQ(record->files[0], (FileDigest{"/abs/olute", "not a digest"}));
  EXPECT_EQ(record->links[0], (LinkRecord{"x", "\xF0\x9F\x98\x80", "copied", ""}));
}

// A nested reader must consume exactly its own value, or the following next_element would start in
// the wrong place.
TEST(TraceRecord, NestedReadersLeaveTheReaderAfterTheirValue) {
  const std::string text = R"([{"name":"n","version":"v"}, [["p","s"]], [["i","r","exact"]]])";
  korvane::support::JsonReader reader(text);
  ASSERT_TRUE(reader.peek().ok());
  ASSERT_TRUE(reader.begin_array().ok());
  ASSERT_TRUE(*reader.next_element());
  EXPECT_EQ(*read_generator(reader), (Generator{"n", "v"}));
  ASSERT_TRUE(*reader.next_element());
  EXPECT_EQ(*read_file_digests(reader), (std::vector<FileDigest>{{"p", "s"}}));
  ASSERT_TRUE(*reader.next_element());
  EXPECT_EQ(*read_link_records(reader),
            (std::vector<LinkRecord>{{"i", "r", "exact", std::nullopt}}));
  // False means the outer array has ended; finish then confirms that nothing follows it.
  EXPECT_FALSE(*reader.next_element());
  EXPECT_TRUE(reader.finish().ok());
}
