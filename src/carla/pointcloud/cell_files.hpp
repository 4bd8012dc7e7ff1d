// The point-cloud map's cell files written into their staged folder by threads of their own,
// taken in the order they are given, so that the file system's time per file passes while the
// cells after them are sampled, and on several threads, since creating a file takes the
// kernel a while and one file does not wait for another. At most `limit` bytes wait or are
// being written; a caller with more waits. The first file that fails ends the writing: no
// file is started after it, and once the files started before it are done, the failure of
// the earliest file given is what the next put() and finish() give, so the error is the one
// writing one by one would meet. With one thread (KORVANE_THREADS=1), or when no thread can
// be started, put() writes the file itself. The caller's stop is asked while it waits, on its
// own thread: a stop ends the wait with ExportError::stopped().
//
//   CellFiles files(folder, 32 << 20);
//   KORVANE_TRY(files.put("0_0.pcd", std::move(bytes), &stop));
//   KORVANE_TRY(files.finish(&stop));   // every file written, the threads joined
//   KORVANE_TRY(folder.commit(&stop));
//
// Dropped before finish(), the files still waiting are dropped and the threads are joined.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "export/export_error.hpp"
#include "export/staged_folder.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::carla {

// The most threads writing cell files: past a few, they mostly wait on each other in the
// file system.
inline constexpr unsigned kCellWriters = 4;

class CellFiles {
 public:
  CellFiles(exports::StagedFolder& folder, std::size_t limit);
  CellFiles(const CellFiles&) = delete;
  CellFiles& operator=(const CellFiles&) = delete;
  ~CellFiles();

  // The file queued (or written); the error of an earlier file that failed.
  support::Result<void, exports::ExportError> put(std::string name, std::string bytes,
                                                  support::Cancellation* cancellation = nullptr);

  // Every file queued written, the threads joined; the first failure.
  support::Result<void, exports::ExportError> finish(
      support::Cancellation* cancellation = nullptr);

 private:
  struct File {
    std::uint64_t number = 0;  // in the order given
    std::string name;
    std::string bytes;
  };

  void run();
  void stop_threads();
  // Once no file is being written: the earliest failure.
  support::Result<void, exports::ExportError> failure(std::unique_lock<std::mutex>& lock);

  exports::StagedFolder& folder_;
  std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<File> waiting_;
  std::size_t held_bytes_ = 0;  // of the files waiting or being written
  std::size_t writing_ = 0;     // files being written
  std::uint64_t given_ = 0;     // files given so far
  bool closing_ = false;        // no file comes after those waiting
  std::optional<std::pair<std::uint64_t, exports::ExportError>> failed_;  // the earliest
  std::vector<std::thread> threads_;  // started last, once the rest is set
};

}  // namespace korvane::carla
