#include "carla/pointcloud/cell_files.hpp"

#include <system_error>

#include "support/threads.hpp"

namespace korvane::carla {

CellFiles::CellFiles(exports::StagedFolder& folder, std::size_t limit)
    : folder_(folder), limit_(limit) {
  if (support::thread_count() <= 1) return;
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    // No thread to be had: the files are written as they are put.
  }
}

CellFiles::~CellFiles() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    waiting_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

support::Result<void, exports::ExportError> CellFiles::failure() const {
  if (failed_) return support::fail(*failed_);
  return {};
}

support::Result<void, exports::ExportError> CellFiles::put(std::string name, std::string bytes) {
  if (!thread_.joinable()) {
    if (failed_) return failure();
    auto written = folder_.write(name, bytes);
    if (!written) failed_ = written.error();
    return written;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return failed_ || waiting_bytes_ <= limit_; });
  if (failed_) return failure();
  waiting_bytes_ += bytes.size();
  waiting_.emplace_back(std::move(name), std::move(bytes));
  lock.unlock();
  changed_.notify_all();
  return {};
}

support::Result<void, exports::ExportError> CellFiles::finish() {
  if (thread_.joinable()) {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  return failure();
}

void CellFiles::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return closing_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // closing, nothing left
    auto [name, bytes] = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    auto written = folder_.write(name, bytes);
    const std::size_t size = bytes.size();
    std::string().swap(bytes);
    lock.lock();
    waiting_bytes_ -= size;
    if (!written) {
      failed_ = written.error();
      waiting_.clear();
      waiting_bytes_ = 0;
      changed_.notify_all();
      return;
    }
    changed_.notify_all();
  }
}

}  // namespace korvane::carla
