// One changeable part of a shared record behind its own reader-writer lock.
#pragma once

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace korvane::lanelet2 {

template <class T>
class LockedCell {
 public:
  LockedCell() = default;
  explicit LockedCell(T value) : value_(std::move(value)) {}
  LockedCell(const LockedCell&) = delete;
  LockedCell& operator=(const LockedCell&) = delete;

  // A copy taken under the read lock; the caller holds no lock afterwards.
  T read() const {
    std::shared_lock lock(mutex_);
    return value_;
  }

  // Calls f with the value while the read lock is held.
  template <class F>
  decltype(auto) with_read(F&& f) const {
    std::shared_lock lock(mutex_);
    return std::forward<F>(f)(std::as_const(value_));
  }

  // Replaces the value under the write lock and hands back the old one, to be released
  // after the lock.
  T exchange(T value) {
    std::unique_lock lock(mutex_);
    std::swap(value_, value);
    return value;
  }

  // Calls f with the value while the write lock is held.
  template <class F>
  decltype(auto) with_write(F&& f) {
    std::unique_lock lock(mutex_);
    return std::forward<F>(f)(value_);
  }

 private:
  mutable std::shared_mutex mutex_;
  T value_{};
};

}  // namespace korvane::lanelet2
