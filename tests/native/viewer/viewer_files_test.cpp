/*
 * Checks the texts of the viewer's errors and the two file helpers, list_directory_files and
 * read_text_file, against real files, links, a pipe and a device. Each helper returns either its
 * value or a plain error that begins with the path as the caller gave it. A temporary directory of
 * its own keeps each file test apart from the others.
 */
#include "viewer/viewer_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/temp_dir.hpp"

namespace korvane::viewer {
namespace {

using korvane::fixtures::TempDir;

TEST(ViewerError, DisplayTexts) {
  // Read and shape errors put a fixed phrase before the detail and missing puts one after the
  // name, while plain passes its text through unchanged.
  EXPECT_EQ(ViewerError::read("line 3: unclosed tag").message(),
            "the file could not be read: line 3: unclosed tag");
  EXPECT_EQ(ViewerError::shape("no road has a plan view").message(),
            "the file is not shaped as expected: no road has a plan view");
  EXPECT_EQ(ViewerError::missing("clip.lanes.parquet").message(),
            "clip.lanes.parquet is not there");
  EXPECT_EQ(ViewerError::plain("x.xml: Permission denied").message(), "x.xml: Permission denied");
}

TEST(ViewerFiles, ListsRegularFilesByNameBytes) {
  TempDir dir;
  // Names sort by byte value, so the capital A comes before a.
  dir.write("b.xml", "b");
  dir.write("A.xml", "A");
  dir.write("a.xml", "a");
  dir.write("a.xml.bak", "prefix sorts first");
  dir.write("c.xml/inside.xml", "a directory is not listed, nor what it holds");
  // A link is judged by what it points to: the one to a file is listed, while the one to a
  // directory and the one to nothing are left out.
  std::filesystem::create_symlink(dir / "b.xml", dir / "linked.xml");
  std::filesystem::create_directory_symlink(dir / "c.xml", dir / "d.xml");
  std::filesystem::create_symlink(dir / "gone.xml", dir / "dangling.xml");

  auto listed = list_directory_files(dir.path());
  ASSERT_TRUE(listed.ok()) << listed.error().message();
  EXPECT_EQ(*listed, (std::vector<std::string>{dir / "A.xml", dir / "a.xml", dir / "a.xml.bak",
                                               dir / "b.xml", dir / "linked.xml"}));
  // A trailing separator is not doubled.
  auto with_slash = list_directory_files(dir.path() + "/");
  ASSERT_TRUE(with_slash.ok());
  EXPECT_EQ(with_slash->front(), dir / "A.xml");
}

TEST(ViewerFiles, ListingFailuresNameTheDirectoryAsGiven) {
  TempDir dir;
  const std::string file = dir.write("plain.xml", "x");
  const std::string missing = dir / "nowhere";
  struct Case {
    std::string directory;
    std::string message;
  };
  // The numbers are the Linux codes for a missing entry and for a path that is not a directory.
  // The last name needs an explicit length, since a string built from the bare literal would end
  // at the NUL.
  const Case cases[] = {
      {missing, missing + ": No such file or directory (os error 2)"},
      {file, file + ": Not a directory (os error 20)"},
      {std::string("a\0b", 3),
       std::string("a\0b", 3) + ": file name contained an unexpected NUL byte"},
  };
  for (const Case& c : cases) {
    auto listed = list_directory_files(c.directory);
    ASSERT_FALSE(listed.ok()) << c.directory;
    // Compares whole errors, so an error of another kind fails here too.
    EXPECT_EQ(listed.error(), ViewerError::plain(c.message));
  }
}

TEST(ViewerFiles, ReadsWholeUtf8TextOfRegularFilesOnly) {
  TempDir dir;
  // The literal is split because e is a hex digit and would be taken into the escape before it.
  const std::string text = "<OpenDRIVE name=\"Stra\xC3\x9F" "e\"/>\n";
  auto read = read_text_file(dir.write("map.xodr", text));
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_EQ(*read, text);

  const std::string fifo = dir / "pipe";
  // Opening a pipe for reading normally waits for a writer, so a reader that did not check the
  // kind of file first would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = dir / "missing.xodr";
  // 0xDF starts a two-byte sequence in UTF-8, and the e after it can't continue one.
  const std::string latin1 = dir.write("latin1.xodr", "Stra\xDF" "e");
  struct Case {
    std::string path;
    std::string message;
  };
  // A pipe with no writer and an endless device are refused without being read.
  const Case cases[] = {
      {missing, missing + ": No such file or directory (os error 2)"},
      {fifo, fifo + ": not a regular file"},
      {"/dev/zero", "/dev/zero: not a regular file"},
      {dir.path(), dir.path() + ": not a regular file"},
      {latin1, latin1 + ": the file is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    auto failed = read_text_file(c.path);
    ASSERT_FALSE(failed.ok()) << c.path;
    EXPECT_EQ(failed.error(), ViewerError::plain(c.message));
  }
}

}  // namespace
}  // namespace korvane::viewer
