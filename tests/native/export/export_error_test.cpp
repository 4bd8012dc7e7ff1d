// The kinds every export shares, their sentences, and a format's own error carrying one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "export/export_error.hpp"
#include "export/input_file.hpp"
#include "fixtures/temp_dir.hpp"
#include "sumo/sumo_error.hpp"
#include "support/file_io.hpp"

namespace korvane::exports {
namespace {

using Kind = ExportError::Kind;

TEST(ExportError, TheSharedKindsAndTheirSentences) {
  // Its sentence is not spelled out in the table: the wrapped error only has to repeat whatever
  // the geometry error says.
  const core::GeometryError geometry = core::GeometryError::too_few_points(1);
  const struct {
    ExportError error;
    Kind kind;
    std::string sentence;
  } cases[] = {
      {ExportError::file("out/a.osm", support::FileError{support::FileError::Kind::System, 2}),
       Kind::File, "out/a.osm: No such file or directory (os error 2)"},
      {ExportError::file("out/a.osm", "not a regular file"), Kind::File,
       "out/a.osm: not a regular file"},
      // A path's bytes stay as they are: the module shows the one that is not UTF-8 as
      // Python's surrogate escape.
      {ExportError::file("out/\xff.osm", "not a regular file"), Kind::File,
       "out/\xff.osm: not a regular file"},
      {ExportError::georeference("the map cannot be projected", "Zone 0 is out of range"),
       Kind::Georeference, "the map cannot be projected: Zone 0 is out of range"},
      {ExportError::unrepresentable("lane", "width", "NaN", "a lane's width is NaN"),
       Kind::Unrepresentable, "a lane's width is NaN"},
      {ExportError(geometry), Kind::Geometry, geometry.message()},
      {ExportError::out_of_memory("SUMO export"), Kind::OutOfMemory,
       "SUMO export: out of memory"},
      {ExportError::stopped(), Kind::Stopped, "the work was stopped before it ended"},
      {ExportError::format("the fake format cannot say it"), Kind::Format,
       "the fake format cannot say it"},
  };
  // The sentence labels a wrong kind, since the cases have no names of their own.
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.kind, c.kind) << c.sentence;
    EXPECT_EQ(c.error.message(), c.sentence);
  }
  // The parts are also kept apart from the sentence, with the system's error code already turned
  // into text in the detail. These lines pick cases by position, 0 for the system error and 3 for
  // the georeference, so a case inserted before them shifts what they check.
  EXPECT_EQ(cases[0].error.path, "out/a.osm");
  EXPECT_EQ(cases[0].error.detail, "No such file or directory (os error 2)");
  EXPECT_EQ(cases[3].error.detail, "Zone 0 is out of range");
}

TEST(ExportError, AFormatsErrorCarriesASharedKindAsItIs) {
  // The format's own kind becomes Format with its sentence; a shared one stays what it is.
  const sumo::SumoError own = sumo::SumoError::unbuilt("an edge with no lanes");
  // The whole errors are compared, not just their sentences, so a format's error must convert to
  // the same value that format() makes from its message.
  EXPECT_EQ(ExportError(own), ExportError::format("no SUMO element was built for an edge with "
                                                  "no lanes"));
  const ExportError file = ExportError::file("out/x.nod.xml", "File too large (os error 27)");
  // The conversion is implicit, which lets an export error be returned where the format's own
  // error type is expected.
  const sumo::SumoError carried = file;
  EXPECT_EQ(carried.kind, sumo::SumoError::Kind::Shared);
  EXPECT_EQ(carried.message(), file.message());
  // The round trip must give back an equal error. Were it wrapped as Format on the way, a caller
  // could no longer tell a file failure from something the format cannot express.
  EXPECT_EQ(ExportError(carried), file);
}

TEST(ExportError, AnInputFileIsReadWholeOrNamedWithWhyNot) {
  const fixtures::TempDir dir;
  const std::string text = dir / "scenario.yaml";
  // A failed write ends the test here, as the read after it would then say nothing about
  // read_input_text().
  ASSERT_TRUE(support::write_whole_file(text, "name: town\n").ok());
  EXPECT_EQ(read_input_text(text).value(), "name: town\n");
  const std::string binary = dir / "binary.yaml";
  // Neither byte can occur anywhere in UTF-8, so the text is refused whatever the decoder makes of
  // their order.
  ASSERT_TRUE(support::write_whole_file(binary, "\xff\xfe").ok());
  EXPECT_EQ(read_input_text(binary).error(),
            ExportError::file(binary, "the file is not UTF-8 text"));
  // A missing file is an error value whose message starts with the path, like the refusals of
  // files that exist.
  EXPECT_EQ(read_input_text(dir / "none.yaml").error().message(),
            dir / "none.yaml" + ": No such file or directory (os error 2)");
  // A pipe is refused at once rather than waited on.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Nothing ever opens the pipe for writing, so an ordinary blocking open would hang the test
  // instead of failing it.
  EXPECT_EQ(read_input_text(dir / "pipe").error().message(), dir / "pipe" + ": not a regular file");
}

}  // namespace
}  // namespace korvane::exports
