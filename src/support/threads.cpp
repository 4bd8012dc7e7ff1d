#include "support/threads.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace korvane::support {

namespace {

// A whole number from 1 up, or 0.
unsigned positive_whole(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  unsigned long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + static_cast<unsigned long>(*c - '0');
    if (value > 1024) return 1024;
  }
  return static_cast<unsigned>(value);
}

// A helper thread's own exception state, made as the thread starts. The C++ runtime keeps it
// in thread-local storage that the C library, for a library loaded after the program started
// (as this module is), allocates on the thread's first throw, and ends the process when it
// cannot: a throw of std::bad_alloc while memory has run out would end it instead of reaching
// the caller. Asked here, it is allocated before the thread's work takes any memory.
// `work` outlives the thread: the caller joins it before `work` goes.
template <class Work>
std::thread helper_thread(const Work& work) {
  return std::thread([&work] {
    (void)std::uncaught_exceptions();
    work();
  });
}

// The calling thread's cap (0: none).
thread_local unsigned thread_cap = 0;

unsigned uncapped_thread_count() {
  if (const unsigned chosen = positive_whole(std::getenv("KORVANE_THREADS")); chosen > 0) {
    return chosen;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

unsigned thread_count() {
  const unsigned count = uncapped_thread_count();
  return thread_cap == 0 ? count : std::min(count, thread_cap);
}

ThreadCap::ThreadCap(unsigned threads) : previous_(thread_cap) {
  if (threads != 0 && (thread_cap == 0 || threads < thread_cap)) thread_cap = threads;
}

ThreadCap::~ThreadCap() { thread_cap = previous_; }

std::launch beside_launch() {
  return thread_count() > 1 ? std::launch::async | std::launch::deferred : std::launch::deferred;
}

void run_parallel(std::size_t count, const std::function<void(std::size_t)>& task) {
  const std::size_t threads = std::min<std::size_t>(thread_count(), count);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures(count);
  const auto work = [&] {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      try {
        task(i);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  try {
    for (std::size_t t = 1; t < threads; ++t) helpers.push_back(helper_thread(work));
  } catch (...) {
    // No more threads to be had: the ones started and the caller share the work.
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

void make_in_order(std::size_t runs, unsigned threads, std::size_t window,
                   const std::function<void(std::size_t run, std::size_t slot)>& make,
                   const std::function<bool(std::size_t slot)>& take) {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;   // the next run to make
  std::size_t taken = 0;  // runs taken so far
  bool stop = false;
  std::vector<char> ready(window, 0);
  std::vector<std::exception_ptr> failures(window);
  const auto may_start = [&] { return next < runs && next < taken + window; };
  // Makes the next run, the lock held on entry and on return.
  const auto make_next = [&](std::unique_lock<std::mutex>& lock) {
    const std::size_t run = next++;
    const std::size_t slot = run % window;
    lock.unlock();
    std::exception_ptr failure;
    try {
      make(run, slot);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    failures[slot] = failure;
    ready[slot] = 1;
    changed.notify_all();
  };
  const auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || !(next < runs) || may_start(); });
      if (stop || next >= runs) return;
      make_next(lock);
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  try {
    for (unsigned t = 1; t < threads; ++t) helpers.push_back(helper_thread(work));
  } catch (...) {
    // No more threads to be had: the ones started and the caller share the work.
  }
  std::exception_ptr failure;
  try {
    for (std::size_t run = 0; run < runs; ++run) {
      const std::size_t slot = run % window;
      std::unique_lock lock(mutex);
      while (!ready[slot]) {
        if (may_start()) {
          make_next(lock);
        } else {
          changed.wait(lock);
        }
      }
      ready[slot] = 0;
      if (failures[slot]) std::rethrow_exception(std::exchange(failures[slot], nullptr));
      lock.unlock();
      const bool more = take(slot);
      lock.lock();
      ++taken;
      changed.notify_all();
      if (!more) break;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  {
    const std::lock_guard lock(mutex);
    stop = true;
  }
  changed.notify_all();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace korvane::support
