/*
 * Checks how export files are named and hashed in relation to the trace that lists them, and how
 * an in-memory trace becomes a record on disk. Tests that need files put them in a temporary
 * folder and pass its paths to digest_export_files, listed_file_path or build_trace_file, while
 * relative_file_text is tried on plain strings with no files behind them. The record test builds,
 * writes, reads back and streams one trace, which holds the two writing routes to the same text
 * and the same error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/temp_dir.hpp"
#include "trace/build_trace_file.hpp"
#include "trace/export_digests.hpp"
#include "trace/file_reading.hpp"

using namespace korvane::trace;

namespace {

// Hashing reads the files, so each one passed in must exist. The paths keep the order of the
// digests, which lets callers check order as well as text.
std::vector<std::string> listed(const std::string& trace, const std::vector<std::string>& files) {
  auto digests = digest_export_files(trace, files);
  KORVANE_ASSERT(digests.ok(), "the files are there");
  std::vector<std::string> paths;
  for (const auto& digest : *digests) paths.push_back(digest.path);
  return paths;
}

}  // namespace

TEST(ExportDigests, PathsRelativeToTheTraceFolder) {
  korvane::fixtures::TempDir dir;
  const std::string map = dir.write("out/map.xodr", "m");
  const std::string tile = dir.write("out/tiles/a.fbx", "t");
  const std::string outside = dir.write("elsewhere/x.xodr", "x");
  // Written and later passed as b before a, so a result sorted by path would not match the
  // expected list.
  const std::string b = dir.write("out/b", "b");
  const std::string a = dir.write("out/a", "a");
  dir.write("real/inside.txt", "i");
  // One link leads to a folder inside the trace's folder, the other out of it. Where the target
  // lies decides the text: out/link/a.fbx is listed as tiles/a.fbx, but out/away/x.xodr gets its
  // full path under elsewhere.
  std::filesystem::create_directory_symlink(dir / "out/tiles", dir / "out/link");
  std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "out/away");
  const std::string trace = dir / "out/map.xodr.trace.json";

  EXPECT_EQ(listed(trace, {map, tile, outside, b, a}),
            (std::vector<std::string>{"map.xodr", "tiles/a.fbx", dir / "elsewhere/x.xodr", "b", "a"}));
  EXPECT_EQ(listed(trace, {dir / "out/link/a.fbx", dir / "out/away/x.xodr", dir / "out/./b"}),
            (std::vector<std::string>{"tiles/a.fbx", dir / "elsewhere/x.xodr", "b"}));
  {
    korvane::fixtures::InFolder in(dir / "out");
    // The trace path has no folder part here, so the current folder has to stand for it.
    EXPECT_EQ(listed("map.xodr.trace.json", {"map.xodr", "tiles/../tiles/a.fbx"}),
              (std::vector<std::string>{"map.xodr", "tiles/a.fbx"}));
  }
  {
    korvane::fixtures::InFolder in(dir.path());
    EXPECT_EQ(listed("out/map.xodr.trace.json", {"out/map.xodr", "out/tiles/a.fbx"}),
              (std::vector<std::string>{"map.xodr", "tiles/a.fbx"}));
  }

  // Files not written yet are listed where they will be: through their folder, as given, by
  // the folder's link, or from a relative folder.
  EXPECT_EQ(listed_file_path(trace, dir / "out/new.xodr"), "new.xodr");
  EXPECT_EQ(listed_file_path(trace, dir / "out/link/new.fbx"), "tiles/new.fbx");
  EXPECT_EQ(listed_file_path(trace, dir / "out/away/new.xodr"), dir / "elsewhere/new.xodr");
  {
    korvane::fixtures::InFolder in(dir.path());
    EXPECT_EQ(listed_file_path("out/map.xodr.trace.json", "out/new.xodr"), "new.xodr");
    // Neither the file nor its folder out/gone exists, so there is nothing to resolve and the path
    // comes back as given, still with its leading out.
    EXPECT_EQ(listed_file_path("out/map.xodr.trace.json", "out/gone/new.xodr"), "out/gone/new.xodr");
  }
  {
    korvane::fixtures::InFolder in(dir / "out");
    EXPECT_EQ(listed_file_path("map.xodr.trace.json", "new.xodr"), "new.xodr");
  }

  // One missing file between two present ones fails the whole call; no partial list is returned.
  auto missing = digest_export_files(trace, {map, dir / "out/gone.xodr", tile});
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), dir / "out/gone.xodr" + ": No such file or directory (os error 2)");
  // With no files to hash, even a trace folder that does not exist is no error.
  EXPECT_TRUE(digest_export_files(dir / "nowhere/t.json", {}).ok());
}

TEST(ExportDigests, PathTextsPartByPart) {
  // Folders match by whole parts: /out/a is a text prefix of /out/ab/x but not its folder. A file
  // equal to the folder leaves empty text, doubled and trailing slashes go, and a byte that is not
  // valid UTF-8 becomes U+FFFD.
  const struct {
    const char* folder;
    const char* file;
    const char* text;
  } cases[] = {
      {"/out/a", "/out/ab/x", "/out/ab/x"},
      {"/out/a", "/out/a/x", "x"},
      {"/out/a", "/out/a", ""},
      {"/", "/tmp/x.xodr", "tmp/x.xodr"},
      {"/home/u/out", "/tmp//x.xodr/", "/tmp/x.xodr"},
      // A path the system could not canonicalise keeps its "..": without them it names
      // another file.
      {"/home/u/out", "gone/../x.xodr", "gone/../x.xodr"},
      {"out", "out/./sub/x", "sub/x"},
      {"/out", "/out/caf\xE9", "caf\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(relative_file_text(c.folder, c.file), c.text) << c.folder << " " << c.file;
  }
}

TEST(BuildTraceFile, RecordOfAnExport) {
  korvane::fixtures::TempDir dir;
  ExportTrace trace;
  trace.format = "sumo";
  trace.files = {dir.write("out/net.nod.xml", "<nodes/>")};
  trace.link(korvane::core::RoadId("road/main"), "edge:main", LinkRel::Exact);
  // A rule is linked by its index and has no id text of its own, so the record spells it rule/2.
  trace.link(korvane::core::RuleIndex{2}, "tls:J0", LinkRel::Merged, "controller");
  const std::string path = dir / "out/net.sumo.trace.json";
  auto record = build_trace_file(trace, "sha256:ff", path);
  ASSERT_TRUE(record.ok());
  EXPECT_EQ(record->schema, "korvane-trace/1");
  EXPECT_EQ(record->generator, korvane_generator());
  EXPECT_EQ(record->direction, "export");
  EXPECT_EQ(record->ir_fingerprint, "sha256:ff");
  EXPECT_EQ(record->files, (std::vector<FileDigest>{{"net.nod.xml", *hash_file(trace.files[0])}}));
  EXPECT_EQ(record->links, (std::vector<LinkRecord>{{"road/main", "edge:main", "exact", std::nullopt},
                                                     {"rule/2", "tls:J0", "merged", "controller"}}));
  // The record hashed here already carries its digest, so the two can agree only if that field has
  // no effect on the hash.
  EXPECT_EQ(record->digest, trace_file_digest(*record));
  // Stays set for the rest of the test. The record above was built earlier, so the file written
  // next still says export.
  trace.imported = true;
  EXPECT_EQ(build_trace_file(trace, "sha256:ff", path)->direction, "import");
  ASSERT_TRUE(record->write(path).ok());
  EXPECT_TRUE(read_trace_file(*read_text_file(path), path).ok());
  // Written as it is made: the record's text byte for byte, or the record's error.
  const std::string streamed = dir / "out/streamed.trace.json";
  // The streamed file has another name but the same folder as path, and only the folder affects
  // the listed files, so both texts can be equal.
  ASSERT_TRUE(write_trace_file(trace, "sha256:ff", streamed).ok());
  EXPECT_EQ(*read_text_file(streamed),
            trace_file_text(*build_trace_file(trace, "sha256:ff", path)));
  // Never written to disk, so both routes have to fail, and with the same message.
  trace.files.push_back(dir / "out/missing.xml");
  EXPECT_EQ(write_trace_file(trace, "sha256:ff", streamed).error().message(),
            build_trace_file(trace, "sha256:ff", path).error().message());
}
