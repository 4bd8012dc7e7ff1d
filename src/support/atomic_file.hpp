// A file replaced whole or not at all. Its bytes go to a temporary file in the target's folder;
// commit() renames that over the target, so until then the target holds what it held before
// (or nothing) and afterwards the new bytes whole, never a part of them, whatever happens in
// between (a full disk, a failed writer, a kill). A file dropped before commit() removes its
// temporary file; only a process killed in the middle leaves one behind, named
// ".{target name}.{process}-{n}.tmp" (support/temporary_names.hpp), which
// remove_stale_temporaries removes once that process no longer runs.
//
//   auto file = AtomicFile::create("out/town.xodr");     // FileError with errno on failure
//   file->append(text);                                  // a TextSink: buffered appends
//   if (auto done = file->finish(); !done) ...           // flushed, synced, closed
//   if (auto done = file->commit(); !done) ...           // renamed over the target
//
// The target may not exist yet (its folder must) or must be a regular file, whose permission
// bits the new file keeps; a symbolic link is followed and the file it names is replaced. A
// folder is refused with the system's "Is a directory", anything else that is not a regular
// file (a pipe, a device) as "not a regular file": nothing is opened that could block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "support/file_error.hpp"
#include "support/result.hpp"
#include "support/sha256.hpp"
#include "support/text_sink.hpp"

namespace korvane::support {

class AtomicFile final : public TextSink {
 public:
  // With `digest`, the SHA-256 of every byte written is worked out on the way (digest()).
  static Result<AtomicFile, FileError> create(std::string_view path, bool digest = false);

  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&&) = delete;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  ~AtomicFile();

  // The target as the caller named it.
  const std::string& path() const { return path_; }
  // Where the bytes go until commit(), for a writer that opens the file by its name; empty
  // once renamed or removed.
  const std::string& temporary_path() const { return temporary_; }
  // Whether a write has failed; what is appended after that is dropped and finish() says why.
  bool failed() const { return error_ != 0; }

  // Before finish(): adds the three execute bits (0111) to the new file's mode, as a script
  // needs. A failure leaves the file as it was.
  Result<void, FileError> add_execute_bits();
  // Writes what is buffered, syncs the temporary file to the disk and closes it. On failure
  // the temporary file is removed.
  Result<void, FileError> finish();
  // After finish(): renames the temporary file over the target. On failure it is removed.
  Result<void, FileError> commit();

  // After finish(), with `digest`: the SHA-256 of the bytes written.
  const std::optional<Sha256Digest>& digest() const { return digest_; }

 private:
  AtomicFile(std::string path, std::string target, std::string temporary, int fd, bool digest);
  void overflow(std::string_view run) override;
  void flush();
  void write_out(std::string_view bytes);
  void remove_temporary();

  std::string path_;       // as given, for messages
  std::string target_;     // what the rename replaces: the path, or the file its link names
  std::string temporary_;  // empty once renamed or removed
  int fd_ = -1;
  int error_ = 0;  // the first failed write's errno
  std::uint64_t written_ = 0;  // bytes written to the file
  std::uint64_t started_ = 0;  // of them, those whose writing to the disk has been started
  std::uint64_t settled_ = 0;  // and of those, the ones waited for
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<Sha256> hash_;
  std::optional<Sha256Digest> digest_;
};

// The temporary files of these targets that a process no longer running left behind, removed:
// each target's folder (the folder of the file a symbolic link names, as create() writes it) is
// read once. Only regular files are removed; what cannot be read or removed is left as it is,
// since a stale temporary does no harm but take room.
void remove_stale_temporaries(std::span<const std::string> targets);

}  // namespace korvane::support
