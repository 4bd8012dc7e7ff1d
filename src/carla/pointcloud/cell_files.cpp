/*
 * Puts each cell file in a queue under one mutex, from which a few threads write into the staged
 * folder. Callers and writers share one condition variable: a put wakes writers, and a finished
 * write wakes a caller waiting for room, for the queue to drain or for a failure to settle.
 * finish() comes after the last put().
 */
#include "carla/pointcloud/cell_files.hpp"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "support/stop_relay.hpp"
#include "support/threads.hpp"

namespace korvane::carla {

namespace {

// How often the caller's stop is asked while files are awaited.
constexpr auto kAsking = std::chrono::milliseconds(10);

}  // namespace

CellFiles::CellFiles(exports::StagedFolder& folder, std::size_t limit)
    : folder_(folder), limit_(limit) {
  const unsigned threads = std::min(kCellWriters, support::thread_count());
  // An empty threads_ is what tells put() to write on the caller's own thread.
  if (threads <= 1) return;
  for (unsigned i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { run(); });
    } catch (const std::system_error&) {
      break;  // the threads started will do; with none, files are written as they are put
    }
  }
}

CellFiles::~CellFiles() {
  {
    const std::lock_guard lock(mutex_);
    waiting_.clear();
  }
  stop_threads();
}

void CellFiles::stop_threads() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  // The mutex is free by now, since a writer must take it again before it can return and be
  // joined.
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

support::Result<void, exports::ExportError> CellFiles::failure(
    std::unique_lock<std::mutex>& lock) {
  // Files are started in order, so one given before the recorded failure may still be in flight
  // and fail too.
  changed_.wait(lock, [&] { return writing_ == 0; });
  if (failed_) return support::fail(failed_->second);
  return {};
}

support::Result<void, exports::ExportError> CellFiles::put(std::string name, std::string bytes,
                                                           support::Cancellation* cancellation) {
  std::unique_lock lock(mutex_);
  if (threads_.empty()) {
    if (failed_) return support::fail(failed_->second);
    auto written = folder_.write(name, bytes);
    if (!written) failed_.emplace(given_, written.error());
    ++given_;
    return written;
  }
  // Room is tested before this file is counted: with a limit of 32, 30 held and 5 more gives 35,
  // and the next put waits.
  if (!support::wait_asking(changed_, lock, cancellation, kAsking,
                             [&] { return failed_ || held_bytes_ <= limit_; })) {
    return support::fail(exports::ExportError::stopped());
  }
  if (failed_) return failure(lock);
  held_bytes_ += bytes.size();
  waiting_.push_back(File{given_++, std::move(name), std::move(bytes)});
  lock.unlock();
  changed_.notify_all();
  return {};
}

support::Result<void, exports::ExportError> CellFiles::finish(
    support::Cancellation* cancellation) {
  {
    std::unique_lock lock(mutex_);
    closing_ = true;
    changed_.notify_all();
    // A failure ends this wait too, since run() empties the queue then.
    if (!support::wait_asking(changed_, lock, cancellation, kAsking,
                               [&] { return waiting_.empty() && writing_ == 0; })) {
      return support::fail(exports::ExportError::stopped());
    }
  }
  stop_threads();
  std::unique_lock lock(mutex_);
  return failure(lock);
}

void CellFiles::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [&] { return closing_ || failed_ || !waiting_.empty(); });
    if (failed_ || waiting_.empty()) return;  // a failure, or closing with nothing left
    File file = std::move(waiting_.front());
    waiting_.pop_front();
    ++writing_;
    lock.unlock();
    auto written = folder_.write(file.name, file.bytes);
    const std::size_t size = file.bytes.size();
    // Frees the bytes before they leave the count, and outside the lock.
    std::string().swap(file.bytes);
    lock.lock();
    --writing_;
    held_bytes_ -= size;
    // If file 5 fails and then file 3, 3 replaces 5.
    if (!written && (!failed_ || file.number < failed_->first)) {
      failed_.emplace(file.number, written.error());
    }
    if (failed_) {
      // Nothing more is started; the files waiting go.
      for (const File& dropped : waiting_) held_bytes_ -= dropped.bytes.size();
      waiting_.clear();
    }
    changed_.notify_all();
  }
}

}  // namespace korvane::carla
