// The point-cloud map's cell files written on writer threads: every file whole under its name
// whatever the threads and however little may wait, and the error of the earliest file given
// that fails, as writing one by one would give it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "carla/pointcloud/cell_files.hpp"
#include "export/staged_folder.hpp"
#include "fixtures/temp_dir.hpp"
#include "fixtures/threads_set.hpp"

namespace korvane::carla {
namespace {

using fixtures::TempDir;

bool is_cell(std::string_view name, const struct stat& status) {
  return name.ends_with(".pcd") && S_ISREG(status.st_mode);
}

std::string name_of(int i) { return std::to_string(i) + ".pcd"; }
std::string bytes_of(int i) {
  return std::string(static_cast<std::size_t>(i % 7) * 100, static_cast<char>('a' + i % 26));
}

TEST(CellFiles, EveryFileIsWrittenWholeOnOneThreadOrSeveral) {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  for (const char* threads : {"1", "8"}) {
    for (std::size_t limit : {std::size_t{0}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(threads) + " threads, limit " + std::to_string(limit));
      const fixtures::ThreadsSet set(threads);
      TempDir dir;
      auto folder = exports::StagedFolder::create(dir / "cells", is_cell);
      ASSERT_TRUE(folder.ok());
      {
        CellFiles files(*folder, limit);
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(files.put(name_of(i), bytes_of(i)).ok());
        ASSERT_TRUE(files.finish().ok());
      }
      ASSERT_TRUE(folder->commit().ok());
      EXPECT_EQ(dir.names("cells").size(), 300u);
      for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(dir.read("cells/" + name_of(i)), bytes_of(i)) << name_of(i);
      }
      struct stat status {};
      ASSERT_EQ(::stat((dir / "cells/1.pcd").c_str(), &status), 0);
      EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);
    }
  }
}

TEST(CellFiles, TheEarliestFailingFileIsTheErrorAndTheOldFolderStays) {
  for (const char* threads : {"1", "8"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    const fixtures::ThreadsSet set(threads);
    TempDir dir;
    dir.write("cells/0.pcd", "old");
    // Folders of the user's where cells 40 and 41 would go: neither can be written.
    std::filesystem::create_directory(dir / "cells/40.pcd");
    std::filesystem::create_directory(dir / "cells/41.pcd");
    const std::string expected = dir / "cells/40.pcd: Is a directory (os error 21)";
    {
      auto folder = exports::StagedFolder::create(dir / "cells", is_cell);
      ASSERT_TRUE(folder.ok());
      CellFiles files(*folder, 0);
      std::string error;
      for (int i = 0; i < 200 && error.empty(); ++i) {
        if (auto put = files.put(name_of(i), bytes_of(i)); !put) error = put.error().message();
      }
      const auto finished = files.finish();
      ASSERT_FALSE(finished.ok());
      EXPECT_EQ(finished.error().message(), expected);
      if (!error.empty()) {
        EXPECT_EQ(error, expected);
      }
      // Later files are refused with the same error.
      EXPECT_EQ(files.put(name_of(500), "x").error().message(), expected);
    }
    EXPECT_EQ(dir.names(), std::vector<std::string>{"cells"});
    EXPECT_EQ(dir.names("cells"), (std::vector<std::string>{"0.pcd", "40.pcd", "41.pcd"}));
    EXPECT_EQ(dir.read("cells/0.pcd"), "old");
  }
}

}  // namespace
}  // namespace korvane::carla
