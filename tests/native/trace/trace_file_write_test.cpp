/*
 * Covers a trace file on disk: its digest, writing it, reading it back with the checks in their
 * order, and comparing the output files it lists with their hashes. Most tests start from one
 * record full of characters that need escaping, change it or its text, and look at the resulting
 * message. The digest is computed from the record's values, so a changed layout must still pass
 * while a changed value must not. The file tests work in a temporary directory and also cover
 * pipes, devices, folders and oversized files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures/temp_dir.hpp"
#include "support/file_io.hpp"
#include "support/json_value.hpp"
#include "support/json_writer.hpp"
#include "support/sha256.hpp"
#include "trace/file_reading.hpp"
#include "trace/trace_file.hpp"

using namespace korvane::trace;

namespace {

// Holds what JSON text can get wrong: quotes, a backslash, a tab, a newline, control bytes,
// two-byte UTF-8, and both an empty and an absent role. The digest is set last because it covers
// the fields before it.
TraceFile escaped_record() {
  TraceFile record;
  record.schema = "korvane-trace/1";
  record.generator = korvane_generator();
  record.format = "lanelet2";
  record.direction = "export";
  record.ir_fingerprint = "sha256:00";
  record.files = {{"tiles/caf\xC3\xA9 \"1\".osm", "sha256:ab"}};
  record.links = {{"road/a\\b", "way:\t1\x1F\x7F/", "part", ""},
                  {"lane/\xC3\xA9", "lanelet:2\n", "exact", std::nullopt}};
  record.digest = trace_file_digest(record);
  return record;
}

std::string outcome(const std::string& text) {
  auto read = read_trace_file(text, "out/a.trace.json");
  return read.ok() ? "ok" : read.error().message();
}

// Changes the first occurrence only. The assertion stops a test from passing on a text that was
// never edited.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  KORVANE_ASSERT(at != std::string::npos, "the text holds what is replaced");
  return text.replace(at, from.size(), to);
}

// The record again with its keys in reverse order, on one line, and an extra key.
std::string reordered(const std::string& text) {
  auto value = korvane::support::parse_json(text);
  KORVANE_ASSERT(value.ok(), "a trace is JSON");
  korvane::support::JsonWriter w(korvane::support::JsonLayout::Compact);
  w.begin_object();
  w.key("extra").begin_array();
  w.end_array();
  for (auto it = value->members.rbegin(); it != value->members.rend(); ++it) {
    if (it->value.kind == korvane::support::JsonKind::String) {
      w.key(it->key).string(it->value.string);
    } else {
      // Nested values stay as they were written, re-read through the text.
      w.key(it->key);
      // The null holds the place of the generator, the files and the links. The caller must put
      // real text there with replaced(), because the reader refuses null for these keys.
      w.null();
    }
  }
  w.end_object();
  return w.take();
}

}  // namespace

// The digest is that of json.dumps(record, separators=(",", ":"), ensure_ascii=False) with an
// empty digest.
TEST(TraceFileDigest, IsTheCompactTextOfTheValues) {
  // The generator's version is part of the hashed text, so this value has to be worked out again
  // when the version changes, as it does when a field of the record above changes.
  EXPECT_EQ(escaped_record().digest,
            "sha256:9cede705c1aec0d819e6ec1e5572aec35e37216e9f94c088e9653eceb0ed602f");
}

TEST(TraceFileWrite, EmptyListsAndReadingBack) {
  korvane::fixtures::TempDir dir;
  TraceFile empty = escaped_record();
  empty.files.clear();
  empty.links.clear();
  // The copied digest still covers the old lists, and without a new one the file would be refused
  // on reading. The stated digest takes no part in the sum, so it need not be cleared first.
  empty.digest = trace_file_digest(empty);
  for (const TraceFile& record : {empty, escaped_record()}) {
    const std::string path = dir / "a.trace.json";
    // Both rounds use the same path, so the second write also has to replace the first file's
    // contents completely.
    ASSERT_TRUE(record.write(path).ok());
    auto text = read_text_file(path);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, trace_file_text(record));
    EXPECT_EQ(text->back(), '\n');
    auto read = read_trace_file(*text, path);
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(*read, record);
  }
  const std::string text = trace_file_text(empty);
  EXPECT_NE(text.find("  \"files\": [],\n  \"links\": [],\n"), std::string::npos) << text;
  // Writing does not make the parent folder; it fails when that is absent.
  EXPECT_FALSE(TraceFile{}.write(dir / "missing/a.trace.json").ok());
}

TEST(TraceFileRead, OtherLayoutsKeepTheDigest) {
  const TraceFile record = escaped_record();
  const std::string text = trace_file_text(record);
  // Keys reordered and an extra one: the scalars are rewritten, the lists spliced back in.
  const std::string files = R"([{"sha256":"sha256:ab","path":"tiles/caf\u00e9 \"1\".osm"}])";
  // The first link is in array form and the second in object form with its keys reversed. The byte
  // 0x7F stands unescaped while 0x1F is written as an escape, since JSON demands escapes only for
  // control characters below 0x20.
  const std::string links =
      R"([["road/a\\b","way:\t1\u001f)" "\x7F" R"(/","part",""],)"
      R"({"role":null,"rel":"exact","ref":"lanelet:2\n","ir":"lane/\u00e9"}])";
  std::string keyed = reordered(text);
  keyed = replaced(keyed, R"("links":null)", R"("links":)" + links);
  keyed = replaced(keyed, R"("files":null)", R"("files":)" + files);
  // The name and version must equal what korvane_generator() gives, or the digest no longer
  // matches.
  keyed = replaced(keyed, R"("generator":null)", R"("generator":["korvane","0.32.2"])");
  EXPECT_EQ(outcome(keyed), "ok") << keyed;
  const std::string positional = R"(["korvane-trace/1",{"version":"0.32.2","name":"korvane"},)"
                                 R"("lanelet2","export","sha256:00",)" +
                                 files + "," + links + ",\"" + record.digest + "\"]";
  EXPECT_EQ(outcome(positional), "ok") << positional;
}

TEST(TraceFileRead, ChecksInOrder) {
  const TraceFile record = escaped_record();
  const std::string text = trace_file_text(record);
  // Works out the expected message from the changed text itself, so the cases below need no hash
  // written out by hand.
  const auto mismatch = [&](const std::string& changed) {
    auto read = read_trace_record(changed);
    KORVANE_ASSERT(read.ok(), "the changed text still reads");
    return "out/a.trace.json states " + record.digest + " but its contents hash to " +
           trace_file_digest(*read) + "; it has been changed since it was written";
  };
  // The edits reach a different part of the record one by one, to show that the digest covers it.
  // The quotes around korvane matter: without them the first match would be inside the schema.
  const std::pair<std::string, std::string> edits[] = {
      {"\"lanelet2\"", "\"lanelet3\""},
      {"\"export\"", "\"exporT\""},
      {"sha256:00", "sha256:01"},
      {"sha256:ab", "sha256:ac"},
      {"tiles/", "tile/"},
      {"road/a", "road/b"},
      {"\"part\"", "\"parT\""},
      {"\"role\": \"\"", "\"role\": \"x\""},
      {"\"korvane\"", "\"korvanE\""},
  };
  for (const auto& [from, to] : edits) {
    const std::string changed = replaced(text, from, to);
    // `exporT` and `parT` are also unknown words, yet the digest is what gets reported, so it is
    // checked before them.
    EXPECT_EQ(outcome(changed), mismatch(changed)) << from;
  }
  const std::string bad_digest = replaced(text, record.digest, "sha256:0");
  EXPECT_EQ(outcome(bad_digest), "out/a.trace.json states sha256:0 but its contents hash to " +
                                     record.digest +
                                     "; it has been changed since it was written");

  // With a digest that matches, the schema, then the words.
  const auto resealed = [](TraceFile changed) {
    // Sealing again gets a changed record past the digest check, so that the later checks can be
    // reached.
    changed.digest = trace_file_digest(changed);
    return trace_file_text(changed);
  };
  // Two faults at once show which check comes first: here the schema wins over the direction,
  // below the direction wins over a relation, and then the first link's relation wins over the
  // second's.
  TraceFile other = record;
  other.schema = "korvane-trace/2";
  other.direction = "up";
  EXPECT_EQ(outcome(resealed(other)),
            "out/a.trace.json: schema `korvane-trace/2`, expected `korvane-trace/1`");
  other.schema = record.schema;
  other.links[1].rel = "nearby";
  EXPECT_EQ(outcome(resealed(other)), "out/a.trace.json: unknown direction `up`");
  other.direction = "import";
  other.links[0].rel = "far";
  EXPECT_EQ(outcome(resealed(other)), "out/a.trace.json: unknown relation `far`");
  // The text ends with a newline, so the addition starts a new line: the space is column 1 and the
  // x is column 2.
  EXPECT_EQ(outcome(text + " x"), "out/a.trace.json: trailing characters at line " +
                                      std::to_string(std::count(text.begin(), text.end(), '\n') + 1) +
                                      " column 2");
  EXPECT_EQ(outcome(""), "out/a.trace.json: EOF while parsing a value at line 1 column 0");
}

TEST(FileReading, HashesRegularFilesOnly) {
  korvane::fixtures::TempDir dir;
  const std::string big(20000, 'k');
  const struct {
    std::string content;
    const char* digest;
  } cases[] = {
      {"", "sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  // Both rounds write the same name, and the second content replaces the first.
  for (const auto& c : cases) {
    EXPECT_EQ(*hash_file(dir.write("f", c.content)), c.digest);
  }
  // The expected value hashes the string in one piece, so reading the file in several pieces must
  // not alter the result.
  EXPECT_EQ(*hash_file(dir.write("big", big)),
            korvane::support::sha256_text(korvane::support::sha256(big)));

  // A pipe without a writer can block whoever opens or reads it, and /dev/zero has no end, so a
  // test that hangs here means the file kind was not checked in time.
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path()}) {
    auto hashed = hash_file(path);
    ASSERT_FALSE(hashed.ok());
    EXPECT_EQ(hashed.error().message(), path + ": not a regular file");
    // Read whole the same way: refused at once, not read until memory runs out or for ever.
    EXPECT_EQ(read_text_file(path).error().message(), path + ": not a regular file");
  }
  // A file larger than the reader holds is refused by its size before a byte is read; so is
  // one that grows past it while being read.
  const std::string sparse = dir.write("sparse", "");
  // Extending the file by truncate sets its size without writing the bytes, which spares the test
  // from producing 2 GiB. One byte over the limit is the smallest size refused.
  ASSERT_EQ(::truncate(sparse.c_str(), static_cast<off_t>(korvane::support::kMaxWholeFileBytes) + 1), 0);
  EXPECT_EQ(read_text_file(sparse).error().message(),
            sparse + ": the file holds 2147483649 bytes, more than the 2147483648 a file read "
                     "whole may hold");
  const std::string small = dir.write("small", "0123456789");
  EXPECT_EQ(korvane::support::read_whole_file(small, korvane::support::FileKinds::RegularOnly, 9)
                .error()
                .message(small),
            small + ": the file holds 10 bytes, more than the 9 a file read whole may hold");
  // The limit is inclusive: ten bytes pass with a limit of 10, while the same file was refused
  // with 9.
  EXPECT_EQ(*korvane::support::read_whole_file(small, korvane::support::FileKinds::Any, 10),
            "0123456789");
  // The division sign binds tighter than the plus, so the path is joined first and the message
  // text added after it.
  EXPECT_EQ(hash_file(dir / "none").error().message(),
            dir / "none" + ": No such file or directory (os error 2)");
  EXPECT_EQ(hash_file(std::string("a\0b", 3)).error().message(),
            std::string("a\0b", 3) + ": file name contained an unexpected NUL byte");
  // E9 is an accented letter in Latin-1, but in UTF-8 it opens a three-byte sequence that is cut
  // off here.
  EXPECT_EQ(read_text_file(dir.write("latin", "caf\xE9")).error().message(),
            dir / "latin" + ": the file is not UTF-8 text");
}

TEST(TraceFileCheck, ReportsTheFirstListedDifference) {
  korvane::fixtures::TempDir dir;
  TraceFile record = escaped_record();
  // Relative names are looked up in the trace's own folder, so map.xodr means out/map.xodr, while
  // the absolute third path is used as it stands.
  record.files = {{"map.xodr", *hash_file(dir.write("out/map.xodr", "a"))},
                  {"tiles/a.fbx", *hash_file(dir.write("out/tiles/a.fbx", "b"))},
                  {dir / "elsewhere.txt", *hash_file(dir.write("elsewhere.txt", "c"))}};
  const std::string trace = dir / "out/map.xodr.trace.json";
  EXPECT_TRUE(record.check_files(trace).ok());

  // Two listed files now differ, and the earlier one in the list is the one named. Removing the
  // first file below moves the report to that one.
  dir.write("out/tiles/a.fbx", "changed");
  dir.write("elsewhere.txt", "changed");
  EXPECT_EQ(record.check_files(trace).error().message(),
            dir / "out/tiles/a.fbx" + " has changed since " + trace +
                " was written; export it again to get a trace that matches");
  std::filesystem::remove(dir / "out/map.xodr");
  EXPECT_EQ(record.check_files(trace).error().message(),
            dir / "out/map.xodr" + ": No such file or directory (os error 2)");

  // A bare trace name looks in ".".
  korvane::fixtures::InFolder in(dir / "out");
  // The name is hashed relative to the folder just entered. That guard is declared after the
  // temporary directory and so is destroyed before it, which returns the process to its old folder
  // before this one is removed.
  record.files = {{"tiles/a.fbx", *hash_file("tiles/a.fbx")}};
  EXPECT_TRUE(record.check_files("map.xodr.trace.json").ok());
  // This still reaches the right file, because the directory's path is absolute.
  dir.write("out/tiles/a.fbx", "again");
  EXPECT_EQ(record.check_files("map.xodr.trace.json").error().message(),
            "./tiles/a.fbx has changed since map.xodr.trace.json was written; export it again to "
            "get a trace that matches");
}
