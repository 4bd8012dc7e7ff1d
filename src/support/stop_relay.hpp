// The caller's stop passed on to work running on other threads. A Cancellation may only be
// asked on its caller's thread, so work on another thread asks a check of its own, made by
// check(): on the caller's thread it asks the caller's Cancellation (and raises the relay
// when that says stop); on any other it says whether the relay was raised, which the caller's
// thread does while it waits for that work.
//
//   auto relay = std::make_shared<StopRelay>(cancellation);     // on the caller's thread
//   Cancellation own(relay->check());                            // one per piece of work
//   ... std::async(..., [&own] { while (!own.stop_requested()) ...; });
//   while (waiting) relay->ask();                                // the caller's thread
//
// wait_asking() is the caller's side of such a wait on a condition variable: the work's
// threads notify it, the caller's thread asks its stop between waits.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "support/cancellation.hpp"

namespace korvane::support {

class StopRelay {
 public:
  // `caller` may be none: then only raise() stops.
  explicit StopRelay(Cancellation* caller)
      : caller_(caller), home_(std::this_thread::get_id()) {}
  StopRelay(const StopRelay&) = delete;
  StopRelay& operator=(const StopRelay&) = delete;

  // Stops every check made by this relay from now on.
  void raise() { raised_.store(true, std::memory_order_relaxed); }

  // On the caller's thread: the caller's Cancellation asked now, the relay raised when it says
  // stop. On any other thread: whether the relay was raised.
  bool ask() {
    if (std::this_thread::get_id() == home_ && caller_ != nullptr &&
        caller_->stop_requested_now()) {
      raise();
    }
    return raised_.load(std::memory_order_relaxed);
  }

  // A check for a Cancellation of one piece of work; the relay must outlive it.
  std::function<bool()> check() {
    return [this] { return ask(); };
  }

 private:
  Cancellation* caller_;
  std::thread::id home_;
  std::atomic<bool> raised_{false};
};

// Waits on `changed` under `lock` until `ready`, asking `cancellation` (none: never) every
// `period`, without the lock; false once it says stop, `lock` held again either way.
template <class Ready>
bool wait_asking(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                 Cancellation* cancellation, std::chrono::milliseconds period, Ready ready) {
  if (cancellation == nullptr) {
    changed.wait(lock, ready);
    return true;
  }
  while (!changed.wait_for(lock, period, ready)) {
    lock.unlock();
    const bool stop = cancellation->stop_requested_now();
    lock.lock();
    if (stop) return false;
  }
  return true;
}

}  // namespace korvane::support
