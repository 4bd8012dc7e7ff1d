// The point-cloud map's cell files written into their staged folder on a thread of their own,
// in the order they are given, so that the file system's time per file passes while the cells
// after them are sampled. At most `limit` bytes wait to be written; a caller with more waits.
// The first file that fails ends the writing: its error is what the next put() and finish()
// give, so the error is the first failing file's, as when writing one by one. With one thread
// (KORVANE_THREADS=1), or when no thread can be started, put() writes the file itself.
//
//   CellFiles files(folder, 32 << 20);
//   KORVANE_TRY(files.put("0_0.pcd", std::move(bytes)));
//   KORVANE_TRY(files.finish());   // every file written, the thread joined
//   KORVANE_TRY(folder.commit());
//
// Dropped before finish(), the files still waiting are dropped and the thread is joined.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "export/export_error.hpp"
#include "export/staged_folder.hpp"
#include "support/result.hpp"

namespace korvane::carla {

class CellFiles {
 public:
  CellFiles(exports::StagedFolder& folder, std::size_t limit);
  CellFiles(const CellFiles&) = delete;
  CellFiles& operator=(const CellFiles&) = delete;
  ~CellFiles();

  // The file queued (or written); the error of an earlier file that failed.
  support::Result<void, exports::ExportError> put(std::string name, std::string bytes);

  // Every file queued written, the thread joined; the first failure.
  support::Result<void, exports::ExportError> finish();

 private:
  void run();
  support::Result<void, exports::ExportError> failure() const;

  exports::StagedFolder& folder_;
  std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::string, std::string>> waiting_;
  std::size_t waiting_bytes_ = 0;
  bool closing_ = false;  // no file comes after those waiting
  std::optional<exports::ExportError> failed_;
  std::thread thread_;  // started last, once the rest is set
};

}  // namespace korvane::carla
