/*
 * Exercises writing a file by way of a temporary one that replaces the target only on commit, both
 * step by step (create, append, finish, commit) and through write_whole_file. The tests look at
 * the target's content and mode and at the names left in a temporary directory, so that a leftover
 * file shows up as well as a damaged one. Two guard classes change settings of the whole process,
 * the file size limit and the umask, and put them back when their scope ends. Failures are checked
 * by their message text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/temp_dir.hpp"
#include "support/atomic_file.hpp"
#include "support/file_io.hpp"
#include "support/sha256.hpp"

namespace {

using korvane::fixtures::TempDir;
using korvane::support::AtomicFile;
using korvane::support::FileError;
using korvane::support::write_whole_file;

mode_t mode_of(const std::string& path) {
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  // The mask drops the file type bits and keeps the permissions together with the setuid, setgid
  // and sticky bits.
  return status.st_mode & 07777;
}

// Runs with the process allowed files of at most `bytes`; a write past it fails with EFBIG
// instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    // The signal is ignored before the limit is lowered, since SIGXFSZ ends the process by
    // default.
    handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    // Only the soft limit changes; an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse order: the limit goes back first, so no write can meet the low limit with
  // the signal's old handling restored.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    ::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  sighandler_t handler_;
};

TEST(AtomicFile, ReplacesTheTargetWholeOnCommitAndNotBefore) {
  TempDir dir;
  const std::string path = dir.write("town.xodr", "old");
  // Both tests that read digest() pass true here; the others leave the argument out.
  auto file = AtomicFile::create(path, true);
  ASSERT_TRUE(file.ok());
  file->append("new ");
  file->append(std::string(300000, 'x'));  // past the buffer: written straight through
  file->append('!');
  ASSERT_TRUE(file->finish().ok());
  // finish() alone must not touch the target: the new content is still in the temporary file.
  EXPECT_EQ(dir.read("town.xodr"), "old");
  ASSERT_EQ(dir.names().size(), 2u);  // the target and the temporary file beside it
  ASSERT_TRUE(file->commit().ok());
  const std::string expected = "new " + std::string(300000, 'x') + "!";
  EXPECT_EQ(dir.read("town.xodr"), expected);
  EXPECT_EQ(*file->digest(), korvane::support::sha256(expected));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"town.xodr"});
}

TEST(AtomicFile, ALargeFileHandedToTheDiskInStepsComesOutWhole) {
  // Written bytes are handed to the disk every few MiB while the file is written; a file
  // moved part way on keeps its count, and nothing is lost or repeated on the way.
  TempDir dir;
  std::string expected;
  auto first = AtomicFile::create(dir / "cloud.fbx", true);
  ASSERT_TRUE(first.ok());
  for (char c : std::string("abcde")) {
    const std::string piece(std::size_t{1} << 20, c);
    first->append(piece);
    expected += piece;
  }
  // Five pieces of 1 MiB have been written before the move and twelve follow, so the object's
  // state has to survive it in mid-file.
  AtomicFile file = std::move(first).value();
  for (int k = 0; k < 12; ++k) {
    // The extra 3 * k bytes keep the later pieces off whole MiB boundaries, and each piece has a
    // letter of its own, "a" to "q", so a lost or repeated piece changes the content.
    const std::string piece((std::size_t{1} << 20) + 3 * k, static_cast<char>('f' + k));
    file.append(piece);
    expected += piece;
  }
  ASSERT_TRUE(file.finish().ok());
  ASSERT_TRUE(file.commit().ok());
  // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of about 17 MiB.
  EXPECT_TRUE(dir.read("cloud.fbx") == expected);
  EXPECT_EQ(*file.digest(), korvane::support::sha256(expected));
}

// Covers both ways of giving up, before finish() and after it without commit(). Destroying the
// object at the end of each scope is what removes its temporary file; b.txt never comes into
// being.
TEST(AtomicFile, AFileDroppedUnfinishedLeavesTheTargetAndNoTemporaryFile) {
  TempDir dir;
  dir.write("a.txt", "kept");
  {
    auto file = AtomicFile::create(dir / "a.txt");
    ASSERT_TRUE(file.ok());
    file->append("half of it");
  }
  {
    auto file = AtomicFile::create(dir / "b.txt");
    ASSERT_TRUE(file.ok());
    file->append("never committed");
    ASSERT_TRUE(file->finish().ok());
  }
  EXPECT_EQ(dir.read("a.txt"), "kept");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"a.txt"});
}

TEST(AtomicFile, AWriteThatFailsPartWayLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir.write("big.xodr", "<?xml old?>");
  const std::string text(1 << 20, 'y');
  {
    // The text is 1 MiB, so the write fails after at most 4096 bytes. The scope lifts the limit
    // again before the results are checked.
    const FileSizeLimit limit(4096);
    const auto written = write_whole_file(path, text);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message(path), path + ": File too large (os error 27)");
  }
  EXPECT_EQ(dir.read("big.xodr"), "<?xml old?>");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"big.xodr"});
}

TEST(AtomicFile, ThePermissionBitsOfAReplacedFileStay) {
  TempDir dir;
  const std::string path = dir.write("private.txt", "a");
  // Set explicitly, so the expected mode does not depend on the umask the tests run under.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_TRUE(write_whole_file(path, "b").ok());
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_EQ(dir.read("private.txt"), "b");
}

// Runs with the process's file-mode creation mask set to `mask`.
class UmaskSet {
 public:
  // umask() returns the old mask as it sets the new one, so this one call both saves and changes
  // it.
  explicit UmaskSet(mode_t mask) : before_(::umask(mask)) {}
  ~UmaskSet() { ::umask(before_); }
  UmaskSet(const UmaskSet&) = delete;
  UmaskSet& operator=(const UmaskSet&) = delete;

 private:
  mode_t before_;
};

// Under a umask that strips some of them, a replaced file keeps every bit it had, and a new
// file gets what the umask leaves of 0666.
TEST(AtomicFile, ModeBitsUnderAUmask) {
  // Worked out for new files: 0666 without the bits of 022 is 0644, and without those of 077 it is
  // 0600. In the replaced files the old mode wins, even where the mask would strip it, as with
  // 0666 under 077.
  const struct {
    mode_t umask;
    std::optional<mode_t> before;  // none: a new file
    mode_t after;
  } cases[] = {
      {022, 0666, 0666}, {077, 0666, 0666}, {077, 0755, 0755},
      {027, 0604, 0604}, {022, std::nullopt, 0644}, {077, std::nullopt, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::oct << "umask " << c.umask << ", mode "
                                      << c.before.value_or(0));
    TempDir dir;
    const std::string path = dir / "file.txt";
    if (c.before) {
      dir.write("file.txt", "old");
      // chmod is not subject to the umask, so the old file has exactly this mode.
      ASSERT_EQ(::chmod(path.c_str(), *c.before), 0);
    }
    // Set only after the old file is in place, so the mask acts on the write being tested and not
    // on the preparation.
    const UmaskSet mask(c.umask);
    ASSERT_TRUE(write_whole_file(path, "new").ok());
    EXPECT_EQ(mode_of(path), c.after);
    EXPECT_EQ(dir.read("file.txt"), "new");
  }
}

TEST(AtomicFile, ALinkIsFollowedAndKept) {
  TempDir dir;
  const std::string real = dir.write("real/map.xodr", "old");
  std::filesystem::create_symlink(real, dir / "link.xodr");
  ASSERT_TRUE(write_whole_file(dir / "link.xodr", "new").ok());
  // Renaming a new file over the link's own path would have put a regular file here and left the
  // real one old.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.xodr"));
  EXPECT_EQ(dir.read("real/map.xodr"), "new");
}

TEST(AtomicFile, TargetsThatAreNoRegularFileAreRefusedAtOnce) {
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {dir / "folder", ": Is a directory (os error 21)"},
      {dir / "folder/", ": Is a directory (os error 21)"},
      // A pipe with no reader would block a writer for ever.
      {dir / "pipe", ": not a regular file"},
      {dir / "missing/map.xodr", ": No such file or directory (os error 2)"},
      {std::string("a\0b", 3), ": file name contained an unexpected NUL byte"},
  };
  // Only the end of each message is compared, because what precedes it names the path. The NUL
  // case gives its length explicitly, as a plain literal would stop at "a".
  for (const auto& c : cases) {
    const auto file = AtomicFile::create(c.path);
    ASSERT_FALSE(file.ok()) << c.path;
    const std::string message = file.error().message(c.path);
    EXPECT_EQ(message.substr(message.size() - c.message.size()), c.message) << c.path;
  }
  // A refused create leaves nothing behind: no temporary file, and no "missing" folder made on the
  // way.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"folder", "pipe"}));
}

}  // namespace
