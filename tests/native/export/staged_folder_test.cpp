// A folder of an export's files replaced all at once: the old one whole until the swap, the
// user's files carried over, a refusal or a drop leaving it as it was, stale staging folders
// of processes that are gone taken away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/staged_folder.hpp"
#include "support/cancellation.hpp"
#include "fixtures/temp_dir.hpp"

namespace korvane::exports {
namespace {

using fixtures::TempDir;

// The export's own entries: "*.cell" regular files and symbolic links.
bool is_cell(std::string_view name, const struct stat& status) {
  return name.ends_with(".cell") && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode));
}

TEST(StagedFolder, TheOldFolderStaysWholeUntilTheSwapAndOtherFilesAreCarriedOver) {
  TempDir dir;
  dir.write("cells/a.cell", "old a");
  dir.write("cells/b.cell", "old b");
  dir.write("cells/notes.txt", "the user's");
  std::filesystem::create_directory(dir / "cells/kept.cell");  // a folder is no cell
  ASSERT_EQ(::chmod((dir / "cells").c_str(), 0750), 0);
  {
    auto staged = StagedFolder::create(dir / "cells", is_cell);
    ASSERT_TRUE(staged.ok()) << staged.error().message();
    ASSERT_TRUE(staged->write("a.cell", "new a").ok());
    ASSERT_TRUE(staged->write("c.cell", "new c").ok());
    // Nothing of the new folder shows before the swap.
    EXPECT_EQ(dir.names("cells"),
              (std::vector<std::string>{"a.cell", "b.cell", "kept.cell", "notes.txt"}));
    EXPECT_EQ(dir.read("cells/a.cell"), "old a");
    ASSERT_TRUE(staged->commit().ok());
  }
  EXPECT_EQ(dir.names("cells"),
            (std::vector<std::string>{"a.cell", "c.cell", "kept.cell", "notes.txt"}));
  EXPECT_EQ(dir.read("cells/a.cell"), "new a");
  EXPECT_EQ(dir.read("cells/notes.txt"), "the user's");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cells"});  // the old folder gone
  struct stat status {};
  ASSERT_EQ(::stat((dir / "cells").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0750u);
  // The flag that spread the folder the files were made in is not left on the folder.
  const int fd = ::open((dir / "cells").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    EXPECT_EQ(flags & FS_TOPDIR_FL, 0);
  }
  ::close(fd);
}

TEST(StagedFolder, ARefusalOrADropLeavesTheFolderAsItWas) {
  TempDir dir;
  dir.write("cells/a.cell", "old a");
  std::filesystem::create_directory(dir / "cells/b.cell");
  {
    auto staged = StagedFolder::create(dir / "cells", is_cell);
    ASSERT_TRUE(staged.ok());
    ASSERT_TRUE(staged->write("a.cell", "new a").ok());
    // A file of the export where the user keeps a folder: refused as writing there would be.
    EXPECT_EQ(staged->write("b.cell", "new b").error().message(),
              dir / "cells/b.cell: Is a directory (os error 21)");
  }  // dropped: the staging folder goes
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cells"});
  EXPECT_EQ(dir.names("cells"), (std::vector<std::string>{"a.cell", "b.cell"}));
  EXPECT_EQ(dir.read("cells/a.cell"), "old a");
  // A folder made where there was none, its parents with it; a file in the way is refused.
  {
    auto staged = StagedFolder::create(dir / "new/deep/cells", is_cell);
    ASSERT_TRUE(staged.ok());
    ASSERT_TRUE(staged->write("a.cell", "a").ok());
    ASSERT_TRUE(staged->commit().ok());
    EXPECT_EQ(dir.names("new/deep"), std::vector<std::string>{"cells"});
    EXPECT_EQ(dir.read("new/deep/cells/a.cell"), "a");
  }
  dir.write("file", "");
  EXPECT_EQ(StagedFolder::create(dir / "file", is_cell).error().message(),
            dir / "file: Not a directory (os error 20)");
}

TEST(StagedFolder, StagingFoldersOfAProcessThatIsGoneAreTakenAway) {
  TempDir dir;
  dir.write("cells/a.cell", "old a");
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  // One never swapped (new cells and a temporary file), one swapped out (old cells and a
  // file of the user's that was still to be carried over).
  const std::string never = ".cells." + std::to_string(child) + "-1.tmp";
  const std::string swapped = ".cells." + std::to_string(child) + "-2.tmp";
  dir.write(never + "/x.cell", "x");
  dir.write(never + "/.x.cell." + std::to_string(child) + "-3.tmp", "part");
  // The empty folder its files were made in.
  std::filesystem::create_directory(dir / (never + "/.files." + std::to_string(child) + "-4.tmp"));
  dir.write(swapped + "/y.cell", "y");
  dir.write(swapped + "/notes.txt", "the user's");
  auto staged = StagedFolder::create(dir / "cells", is_cell);
  ASSERT_TRUE(staged.ok());
  EXPECT_EQ(dir.names("cells"), (std::vector<std::string>{"a.cell", "notes.txt"}));
  ASSERT_TRUE(staged->write("b.cell", "b").ok());
  ASSERT_TRUE(staged->commit().ok());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cells"});
  EXPECT_EQ(dir.names("cells"), (std::vector<std::string>{"b.cell", "notes.txt"}));
}

// Entries of a folder that are not temporaries.
std::vector<std::string> without_temporaries(std::vector<std::string> names) {
  std::erase_if(names, [](const std::string& name) { return name.ends_with(".tmp"); });
  return names;
}

TEST(StagedFolder, AFolderThatCannotBeSwappedTakesItsNewFilesInPlace) {
  TempDir dir;
  dir.write("cells/a.cell", "old a");
  dir.write("cells/b.cell", "old b");
  dir.write("cells/notes.txt", "the user's");
  {
    // As for a mount point, which no rename can move.
    auto staged = StagedFolder::create(dir / "cells", is_cell, /*in_place=*/true);
    ASSERT_TRUE(staged.ok()) << staged.error().message();
    EXPECT_TRUE(staged->in_place());
    ASSERT_TRUE(staged->write("a.cell", "new a").ok());
    ASSERT_TRUE(staged->write("c.cell", "new c").ok());
    // Staged in a hidden folder inside it: the old files as they were.
    EXPECT_EQ(without_temporaries(dir.names("cells")),
              (std::vector<std::string>{"a.cell", "b.cell", "notes.txt"}));
    EXPECT_EQ(dir.read("cells/a.cell"), "old a");
    ASSERT_TRUE(staged->sync().ok());
    ASSERT_TRUE(staged->swap().ok());
    // Each new file over its name; the old one no new file replaced goes only after.
    EXPECT_EQ(dir.names("cells"),
              (std::vector<std::string>{"a.cell", "b.cell", "c.cell", "notes.txt"}));
    staged->retire_old();
  }
  EXPECT_EQ(dir.names("cells"), (std::vector<std::string>{"a.cell", "c.cell", "notes.txt"}));
  EXPECT_EQ(dir.read("cells/a.cell"), "new a");
  EXPECT_EQ(dir.read("cells/notes.txt"), "the user's");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cells"});
  // Dropped before the swap, an in-place stage leaves the folder as it was.
  {
    auto staged = StagedFolder::create(dir / "cells", is_cell, true);
    ASSERT_TRUE(staged.ok());
    ASSERT_TRUE(staged->write("d.cell", "d").ok());
  }
  EXPECT_EQ(dir.names("cells"), (std::vector<std::string>{"a.cell", "c.cell", "notes.txt"}));
}

TEST(StagedFolder, AStopAfterTheSwapLeavesTheOldFilesForTheNextExportToTake) {
  TempDir dir;
  for (int i = 0; i < 200; ++i) dir.write("cells/" + std::to_string(i) + ".cell", "old");
  dir.write("cells/notes.txt", "the user's");
  support::Cancellation stop([] { return true; });
  {
    auto staged = StagedFolder::create(dir / "cells", is_cell);
    ASSERT_TRUE(staged.ok());
    ASSERT_TRUE(staged->write("new.cell", "new").ok());
    // A stop asked while the disk catches up leaves the old folder as it was.
    if (staged->sync(&stop).ok()) {
      ASSERT_TRUE(staged->swap().ok());
      // The user's file is carried over first; the stop leaves old cells behind.
      staged->retire_old(&stop);
      EXPECT_EQ(dir.names("cells"), (std::vector<std::string>{"new.cell", "notes.txt"}));
      ASSERT_EQ(without_temporaries(dir.names()), std::vector<std::string>{"cells"});
      EXPECT_EQ(dir.names().size(), 2u);  // the old folder, under its temporary name
    } else {
      EXPECT_EQ(dir.names("cells").size(), 201u);
    }
  }
  // The next export of the folder in this process takes away what was left.
  auto next = StagedFolder::create(dir / "cells", is_cell);
  ASSERT_TRUE(next.ok());
  ASSERT_TRUE(next->write("next.cell", "next").ok());
  ASSERT_TRUE(next->commit().ok());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"cells"});
  EXPECT_EQ(dir.names("cells"), (std::vector<std::string>{"next.cell", "notes.txt"}));
}

TEST(StagedFolder, AFolderAnotherExportMadeMeanwhileOrADanglingLinkIsSaidAsSuch) {
  TempDir dir;
  auto staged = StagedFolder::create(dir / "cells", is_cell);
  ASSERT_TRUE(staged.ok());
  ASSERT_TRUE(staged->write("a.cell", "mine").ok());
  dir.write("cells/b.cell", "the other export's");
  EXPECT_EQ(staged->commit().error().message(),
            dir / "cells: another export made this folder while this one was being written, and "
                  "this one was not put in its place; write one export at a time into a folder");
  EXPECT_EQ(dir.names("cells"), std::vector<std::string>{"b.cell"});
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "link").c_str()), 0);
  EXPECT_EQ(StagedFolder::create(dir / "link", is_cell).error().message(),
            dir / "link: the symbolic link " + dir / "link names " + dir / "nowhere" +
                ", which does not exist");
}

}  // namespace
}  // namespace korvane::exports
