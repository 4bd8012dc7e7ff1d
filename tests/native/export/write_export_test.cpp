#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "export/write_export.hpp"
#include "fixtures/temp_dir.hpp"
#include "support/cancellation.hpp"
#include "support/file_io.hpp"
#include "support/sha256.hpp"
#include "support/stop_relay.hpp"
#include "support/threads.hpp"
#include "trace/file_reading.hpp"
#include "trace/ir_catalogue.hpp"
#include "trace/ir_fingerprint.hpp"
#include "trace/trace_file.hpp"

namespace korvane::exports {
namespace {

using fixtures::TempDir;
using trace::FileDigest;
using trace::LinkRecord;

// A format of two files: the first made already, in pieces; the second made by its writer
// while it is written, with a link and a warning of its own. With `failing`, the writer
// fails after writing part of its file.
support::Result<ExportOutput, ExportError> fake_export(const core::Map&, bool failing = false) {
  ExportOutput output;
  output.trace.format = "fake";
  output.trace.link(core::RoadId("road/a"), "edge:a", trace::LinkRel::Exact);
  output.warnings.push_back("the fake format has no lanes");
  output.files.push_back({"one.txt", std::vector<std::string>{"first ", "file\n"}});
  output.files.push_back(
      {"two.txt", FileWriter([failing](support::TextSink& out, trace::ExportTrace* trace,
                                       std::vector<std::string>& warnings)
                                 -> support::Result<void, ExportError> {
         out.append("second file, half");
         if (failing) return support::fail(ExportError::format("the fake format cannot say it"));
         out.append(" and whole\n");
         if (trace) trace->link(core::RoadId("road/b"), "edge:b", trace::LinkRel::Part, "left");
         warnings.push_back("a warning met while writing");
         return {};
       })});
  return output;
}

std::string digest_of(const std::string& bytes) {
  return support::sha256_text(support::sha256(bytes));
}

trace::TraceFile read_trace(const std::string& path) {
  auto text = trace::read_text_file(path);
  EXPECT_TRUE(text.ok());
  auto record = trace::read_trace_file(*text, path);
  EXPECT_TRUE(record.ok()) << (record.ok() ? "" : record.error().message());
  return record.ok() ? *record : trace::TraceFile{};
}

TEST(WriteExport, EveryFileThenTheTraceThatDescribesThem) {
  TempDir dir;
  const core::Map map;
  auto written =
      write_export(map, *fake_export(map), dir.path(), {.path = dir / "fake.trace.json"});
  ASSERT_TRUE(written.ok()) << written.error().message();
  EXPECT_EQ(written->files, (std::vector<std::string>{dir / "one.txt", dir / "two.txt"}));
  EXPECT_EQ(written->warnings, (std::vector<std::string>{"the fake format has no lanes",
                                                         "a warning met while writing"}));
  const std::string fingerprint = trace::ir_fingerprint(trace::build_ir_catalogue(map));
  EXPECT_EQ(written->fingerprint, fingerprint);
  EXPECT_EQ(dir.read("one.txt"), "first file\n");
  EXPECT_EQ(dir.read("two.txt"), "second file, half and whole\n");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"fake.trace.json", "one.txt", "two.txt"}));

  const trace::TraceFile record = read_trace(dir / "fake.trace.json");
  EXPECT_EQ(record.format, "fake");
  EXPECT_EQ(record.direction, "export");
  EXPECT_EQ(record.ir_fingerprint, fingerprint);
  EXPECT_EQ(record.files, (std::vector<FileDigest>{{"one.txt", digest_of("first file\n")},
                                                   {"two.txt", digest_of(dir.read("two.txt"))}}));
  EXPECT_EQ(record.links, (std::vector<LinkRecord>{{"road/a", "edge:a", "exact", std::nullopt},
                                                   {"road/b", "edge:b", "part", "left"}}));
  EXPECT_TRUE(record.check_files(dir / "fake.trace.json").ok());

  // Into a folder named from the working one, the files new there: listed beside the trace.
  std::filesystem::create_directory(dir / "out");
  fixtures::InFolder in(dir.path());
  ASSERT_TRUE(write_export(map, *fake_export(map), "out", {.path = "out/fake.trace.json"}).ok());
  EXPECT_EQ(read_trace(dir / "out/fake.trace.json").files, record.files);
}

// A file a library writes itself at the temporary path it is handed, a side file the trace
// does not list and a script: all renamed into place, the script runnable; the trace lists the
// first with the digest of what is on disk and the script. A writer that fails there leaves no
// file of the export.
TEST(WriteExport, FilesMadeAtAPathAndSideFiles) {
  const core::Map map;
  const auto output = [](bool failing) {
    ExportOutput out;
    out.trace.format = "fake";
    out.files.push_back({"table.bin", FileAtPath{[failing](const std::string& temporary)
                                                     -> support::Result<void, ExportError> {
      EXPECT_NE(temporary.find("/.table.bin."), std::string::npos) << temporary;
      EXPECT_TRUE(support::write_whole_file(temporary, "made elsewhere").ok());
      if (failing) return support::fail(ExportError::format("the library refused"));
      return {};
    }}});
    out.files.push_back({"side.json", std::vector<std::string>{"[]"}, false});
    out.files.push_back({"run.py", std::vector<std::string>{"pass\n"}, true, true});
    return out;
  };
  TempDir dir;
  auto written = write_export(map, output(false), dir.path(),
                              {.path = dir / "t.json", .fingerprint = "sha256:given"});
  ASSERT_TRUE(written.ok()) << written.error().message();
  EXPECT_EQ(written->files, (std::vector<std::string>{dir / "table.bin", dir / "side.json",
                                                      dir / "run.py"}));
  EXPECT_EQ(dir.read("table.bin"), "made elsewhere");
  EXPECT_EQ(dir.read("side.json"), "[]");
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(dir / "run.py").permissions() & fs::perms::all,
            (fs::status(dir / "side.json").permissions() & fs::perms::all) |
                fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  EXPECT_EQ(read_trace(dir / "t.json").files,
            (std::vector<FileDigest>{{"table.bin", digest_of("made elsewhere")},
                                     {"run.py", digest_of("pass\n")}}));

  TempDir failed;
  auto refused = write_export(map, output(true), failed.path(), {.path = failed / "t.json"});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), ExportError::format("the library refused"));
  EXPECT_TRUE(failed.names().empty());
}

// A fingerprint still running when the export fails stays with the caller that asked to keep
// it, for the next export to take.
TEST(WriteExport, AFailedExportLeavesItsFingerprintToTheCaller) {
  TempDir dir;
  const core::Map map;
  FingerprintAhead ahead = fingerprint_ahead(map, true);
  auto failed = write_export_keeping(map, *fake_export(map, true), dir.path(),
                                     {.path = dir / "t.json"}, ahead);
  ASSERT_FALSE(failed.ok());
  ASSERT_TRUE(ahead.started());
  auto written = write_export_keeping(map, *fake_export(map), dir.path(),
                                      {.path = dir / "t.json"}, ahead);
  ASSERT_TRUE(written.ok());
  EXPECT_FALSE(ahead.started());
  EXPECT_EQ(written->fingerprint, trace::ir_fingerprint(trace::build_ir_catalogue(map)));
}

TEST(WriteExport, OnOneThreadTheSameBytes) {
  TempDir threaded;
  TempDir one;
  const core::Map map;
  ASSERT_TRUE(
      write_export(map, *fake_export(map), threaded.path(), {.path = threaded / "t.json"}).ok());
  ::setenv("KORVANE_THREADS", "1", 1);
  const auto written = write_export(map, *fake_export(map), one.path(), {.path = one / "t.json"});
  ::unsetenv("KORVANE_THREADS");
  ASSERT_TRUE(written.ok());
  for (const char* name : {"one.txt", "two.txt", "t.json"}) {
    EXPECT_EQ(one.read(name), threaded.read(name)) << name;
  }
}

TEST(WriteExport, AFingerprintGivenIsTheTracesAndNoTraceMakesNone) {
  TempDir dir;
  const core::Map map;
  auto given = write_export(map, *fake_export(map), dir.path(),
                            {.path = dir / "t.json", .fingerprint = "sha256:given"});
  ASSERT_TRUE(given.ok());
  EXPECT_EQ(given->fingerprint, "sha256:given");
  EXPECT_EQ(read_trace(dir / "t.json").ir_fingerprint, "sha256:given");

  TempDir bare;
  auto untraced = write_export(map, *fake_export(map), bare.path(), {});
  ASSERT_TRUE(untraced.ok());
  EXPECT_EQ(untraced->fingerprint, std::nullopt);
  EXPECT_EQ(bare.names(), (std::vector<std::string>{"one.txt", "two.txt"}));
}

TEST(WriteExport, AFailureLeavesEveryTargetAsItWasAndNoTemporaryFile) {
  const core::Map map;
  const struct {
    const char* what;
    bool failing;
    bool two_is_a_folder;
    std::string message;  // after the folder's path, for a file's
    ExportError::Kind kind;
  } cases[] = {
      {"the second file's writer fails", true, false, "", ExportError::Kind::Format},
      {"the second file cannot be written", false, true, "/two.txt: Is a directory (os error 21)",
       ExportError::Kind::File},
  };
  for (const auto& c : cases) {
    for (const bool old_files : {false, true}) {
      TempDir dir;
      if (old_files) dir.write("one.txt", "old one");
      if (c.two_is_a_folder) std::filesystem::create_directory(dir / "two.txt");
      const auto before = dir.names();
      auto written =
          write_export(map, *fake_export(map, c.failing), dir.path(), {.path = dir / "t.json"});
      ASSERT_FALSE(written.ok()) << c.what;
      EXPECT_EQ(written.error().kind, c.kind) << c.what;
      EXPECT_EQ(written.error().message(),
                c.message.empty() ? "the fake format cannot say it" : dir.path() + c.message)
          << c.what;
      EXPECT_EQ(dir.names(), before) << c.what;
      EXPECT_EQ(dir.read("one.txt"), old_files ? "old one" : "") << c.what;
    }
  }
}

TEST(WriteExport, AStopAskedWhileTheFilesAreWrittenLeavesEveryTargetAsItWas) {
  const core::Map map;
  // With the fingerprint given, the stop is asked before each of the two files and once more
  // when they and the trace are made: a stop at any of those leaves every target as it was.
  for (int stop_at = 1; stop_at <= 4; ++stop_at) {
    TempDir dir;
    dir.write("one.txt", "old one");
    const auto before = dir.names();
    int asked = 0;
    std::vector<std::size_t> files_when_asked;
    support::Cancellation stop([&] {
      files_when_asked.push_back(dir.names().size());
      return ++asked == stop_at;
    });
    ExportOutput output = *fake_export(map);
    output.cancellation = &stop;
    const TraceOptions trace{.path = dir / "t.json",
                             .fingerprint = trace::map_ir_fingerprint(map)};
    auto written = write_export(map, std::move(output), dir.path(), trace);
    if (stop_at == 4) {
      ASSERT_TRUE(written.ok()) << written.error().message();
      // Asked with the old file alone, with the first temporary beside it, and with both and
      // the trace's.
      EXPECT_EQ(files_when_asked, (std::vector<std::size_t>{1, 2, 4}));
      continue;
    }
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), ExportError::stopped());
    EXPECT_EQ(asked, stop_at);
    EXPECT_EQ(dir.names(), before);
    EXPECT_EQ(dir.read("one.txt"), "old one");
  }
}

// Written apart, each file on a thread of its own, the writer's file started ahead or not, or
// one after the other with that file started ahead: the same files, trace and warnings (the
// writer's link and warning among them) as one after the other, or the same failure with every
// target as it was.
TEST(WriteExport, FilesWrittenApartAsOneAfterTheOther) {
  const core::Map map;
  const struct {
    bool failing;
    bool ahead;
    bool in_threads;  // the output's files written apart
  } cases[] = {{false, false, true}, {true, false, true}, {false, true, true},
               {true, true, true},   {false, true, false}, {true, true, false}};
  for (const auto& [failing, ahead, in_threads] : cases) {
    SCOPED_TRACE(::testing::Message() << "failing " << failing << ", ahead " << ahead
                                      << ", apart " << in_threads);
    TempDir in_turn;
    TempDir apart;
    in_turn.write("one.txt", "old one");
    apart.write("one.txt", "old one");
    const auto expected =
        write_export(map, *fake_export(map, failing), in_turn.path(), {.path = in_turn / "t.json"});
    ExportOutput output = *fake_export(map, failing);
    const auto relay = std::make_shared<support::StopRelay>(nullptr);
    if (in_threads) output.apart = relay;
    if (ahead) {
      output.files[1] = write_ahead(std::move(output.files[1]), apart.path(), true, relay);
      EXPECT_EQ(std::holds_alternative<FileAhead>(output.files[1].content),
                support::thread_count() > 1);
    }
    const auto written =
        write_export(map, std::move(output), apart.path(), {.path = apart / "t.json"});
    ASSERT_EQ(written.ok(), !failing);
    ASSERT_EQ(expected.ok(), !failing);
    EXPECT_EQ(apart.names(), in_turn.names()) << failing << ahead;
    for (const std::string& name : in_turn.names()) {
      EXPECT_EQ(apart.read(name), in_turn.read(name)) << name;
    }
    if (failing) {
      EXPECT_EQ(written.error(), expected.error());
      continue;
    }
    EXPECT_EQ(written->warnings, expected->warnings);
    EXPECT_EQ(written->warnings.size(), 2u);
    EXPECT_EQ(read_trace(apart / "t.json").links, read_trace(in_turn / "t.json").links);
    EXPECT_EQ(read_trace(apart / "t.json").links.size(), 2u);
  }
}

// A file whose writer writes until its stop, asked through `relay`.
OutputFile endless_file(std::shared_ptr<support::StopRelay> relay) {
  return {"endless.txt", FileWriter([relay = std::move(relay)](
                                        support::TextSink& out, trace::ExportTrace*,
                                        std::vector<std::string>&)
                                        -> support::Result<void, ExportError> {
            support::Cancellation own(relay->check(), 1);
            while (!own.stop_requested()) out.append("more ");
            return support::fail(ExportError::stopped());
          })};
}

// A writer on a thread of its own, started ahead or not, sees the caller's stop through the
// relay; nothing is left.
TEST(WriteExport, AStopReachesFilesWrittenApart) {
  const core::Map map;
  for (const bool ahead : {false, true}) {
    TempDir dir;
    dir.write("one.txt", "old one");
    const auto before = dir.names();
    int asked = 0;
    support::Cancellation stop([&] { return ++asked == 3; });
    ExportOutput output = *fake_export(map);
    output.cancellation = &stop;
    output.apart = std::make_shared<support::StopRelay>(&stop);
    output.files.push_back(endless_file(output.apart));
    if (ahead) {
      output.files.back() = write_ahead(std::move(output.files.back()), dir.path(), true,
                                        output.apart);
    }
    auto written = write_export(map, std::move(output), dir.path(), {.path = dir / "t.json"});
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), ExportError::stopped());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(dir.names(), before) << ahead;
    EXPECT_EQ(dir.read("one.txt"), "old one");
  }
}

// A file started ahead and dropped before write_export takes it (the exporter failed or was
// stopped meanwhile) stops its writer and leaves no temporary file.
TEST(WriteExport, AFileStartedAheadAndDroppedLeavesNothing) {
  if (support::thread_count() <= 1) GTEST_SKIP() << "on one thread no file is started ahead";
  TempDir dir;
  dir.write("endless.txt", "old");
  const auto before = dir.names();
  auto relay = std::make_shared<support::StopRelay>(nullptr);
  {
    OutputFile file = write_ahead(endless_file(relay), dir.path(), false, relay);
    ASSERT_TRUE(std::holds_alternative<FileAhead>(file.content));
    while (dir.names() == before) std::this_thread::yield();  // its temporary file is there
  }
  EXPECT_TRUE(relay->ask());
  EXPECT_EQ(dir.names(), before);
  EXPECT_EQ(dir.read("endless.txt"), "old");
}

TEST(WriteExport, TemporariesOfAProcessThatNoLongerRunsAreRemoved) {
  const core::Map map;
  TempDir dir;
  // A process that is gone (a child that has ended), this one, and a name of someone else's.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string gone = ".one.txt." + std::to_string(child) + "-3.tmp";
  const std::string alive = ".one.txt." + std::to_string(::getpid()) + "-99999.tmp";
  const std::string other_target = ".three.txt." + std::to_string(child) + "-4.tmp";
  for (const std::string& name : {gone, alive, other_target, std::string(".one.txt.tmp")}) {
    dir.write(name, "left");
  }
  std::filesystem::create_directory(dir / ("." + std::string("two.txt.") +
                                           std::to_string(child) + "-5.tmp"));
  ASSERT_TRUE(write_export(map, *fake_export(map), dir.path(), {}).ok());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{
                             alive, ".one.txt.tmp", other_target,
                             ".two.txt." + std::to_string(child) + "-5.tmp", "one.txt",
                             "two.txt"}));
}

TEST(WriteExport, FilesAndTraceThatCannotBeWrittenAreNamed) {
  const core::Map map;
  {
    TempDir dir;
    const std::string folder = dir / "missing";
    auto written = write_export(map, *fake_export(map), folder, {});
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, ExportError::Kind::File);
    EXPECT_EQ(written.error().path, folder + "/one.txt");
    EXPECT_EQ(written.error().detail, "No such file or directory (os error 2)");
    EXPECT_EQ(written.error().message(),
              folder + "/one.txt: No such file or directory (os error 2)");
  }
  {
    // A trace that cannot be written leaves the files as they were: none is renamed.
    TempDir dir;
    dir.write("one.txt", "old one");
    std::filesystem::create_directory(dir / "t.json");
    auto written = write_export(map, *fake_export(map), dir.path(), {.path = dir / "t.json"});
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message(), dir / "t.json: Is a directory (os error 21)");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"one.txt", "t.json"}));
    EXPECT_EQ(dir.read("one.txt"), "old one");
  }
}

TEST(WriteExport, ContentAsOneText) {
  const core::Map map;
  auto output = *fake_export(map);
  EXPECT_EQ(*content_text(output.files[0], output), "first file\n");
  EXPECT_EQ(*content_text(output.files[1], output, false), "second file, half and whole\n");
  EXPECT_EQ(output.trace.links.size(), 1u);  // no links asked for
  EXPECT_EQ(output.warnings.size(), 2u);
  auto failing = *fake_export(map, true);
  EXPECT_EQ(content_text(failing.files[1], failing).error().message(),
            "the fake format cannot say it");
}

TEST(WriteExport, WhereFilesAndTracesGo) {
  EXPECT_EQ(export_file_path("", "town.xodr"), "town.xodr");
  EXPECT_EQ(export_file_path("out", "town.net.xml"), "out/town.net.xml");
  EXPECT_EQ(export_file_path("out/", "town.net.xml"), "out/town.net.xml");
  EXPECT_EQ(trace_path_beside("out/town.xodr"), "out/town.xodr.trace.json");
  EXPECT_EQ(trace_path_in("out", "town", "sumo"), "out/town.sumo.trace.json");
  EXPECT_EQ(trace_path_in("out/", "clip", "clipgt"), "out/clip.clipgt.trace.json");
}

}  // namespace
}  // namespace korvane::exports
