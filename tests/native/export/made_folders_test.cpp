// The folders an export makes for its files: taken away when it fails, kept when it is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/made_folders.hpp"
#include "fixtures/temp_dir.hpp"

namespace korvane::exports {
namespace {

using fixtures::TempDir;

TEST(MadeFolders, ThoseMadeGoUnlessKeptOrHoldingAFile) {
  TempDir dir;
  dir.write("out/old.txt", "there before");
  {
    auto made = MadeFolders::make(dir / "out/Town/Textures");
    ASSERT_TRUE(made.ok()) << made.error().message();
    EXPECT_EQ(dir.names("out/Town"), std::vector<std::string>{"Textures"});
  }  // the export failed: the folders it made go, the one that was there stays
  EXPECT_EQ(dir.names("out"), std::vector<std::string>{"old.txt"});
  {
    auto made = MadeFolders::make(dir / "out/Town/Textures");
    ASSERT_TRUE(made.ok());
    made->keep();
  }
  EXPECT_EQ(dir.names("out/Town"), std::vector<std::string>{"Textures"});
  {
    // Made again: nothing new was made, so nothing goes.
    auto made = MadeFolders::make(dir / "out/Town/Textures");
    ASSERT_TRUE(made.ok());
  }
  EXPECT_EQ(dir.names("out/Town"), std::vector<std::string>{"Textures"});
  {
    // A file put in a folder it made keeps that folder and the ones around it.
    auto made = MadeFolders::make(dir / "out/Other/Textures");
    ASSERT_TRUE(made.ok());
    dir.write("out/Other/kept.txt", "a file");
  }
  EXPECT_EQ(dir.names("out/Other"), std::vector<std::string>{"kept.txt"});
  // A file in the way is refused, naming the folder asked for.
  dir.write("out/file", "");
  EXPECT_EQ(MadeFolders::make(dir / "out/file/below").error().message(),
            dir / "out/file/below: Not a directory (os error 20)");
}

}  // namespace
}  // namespace korvane::exports
