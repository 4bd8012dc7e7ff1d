// Work spread over the machine's cores. Tasks only read shared data and write their own
// slot; every thread is joined before `run_parallel` returns, so a caller that merges the
// slots in index order gets what one thread would have made.
//
//   std::vector<std::vector<Issue>> found(checks.size());
//   support::run_parallel(checks.size(), [&](std::size_t i) { checks[i](map, found[i]); });
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <future>
#include <vector>

namespace korvane::support {

// The threads work may use: `KORVANE_THREADS` when it holds a whole number from 1 up,
// else the machine's hardware threads (1 when unknown), at most the calling thread's
// ThreadCap. Read on every call.
unsigned thread_count();

// Caps thread_count() on the calling thread at `threads` (0: no cap) while it lives; caps
// nest, the smallest holding. For work run beside other work that keeps the machine's threads
// busy for longer: on fewer threads it takes longer but costs less in all.
class ThreadCap {
 public:
  explicit ThreadCap(unsigned threads);
  ~ThreadCap();
  ThreadCap(const ThreadCap&) = delete;
  ThreadCap& operator=(const ThreadCap&) = delete;

 private:
  unsigned previous_;
};

// The std::async policy for work run beside the caller's: a thread of its own when
// thread_count() > 1 (deferred when none can be had), else deferred, run on the caller's
// thread by the future's get() or wait().
std::launch beside_launch();

// Runs `task(i)` for every i in [0, count) on up to thread_count() threads, the caller's
// among them, each taking the next index as it finishes one. An exception thrown by a task
// is thrown again on the caller's thread once every thread has ended (the first by index).
// With one thread the tasks run in index order on the caller's thread, and the first
// exception ends the run.
void run_parallel(std::size_t count, const std::function<void(std::size_t)>& task);

// Runs 0 to runs - 1 made by `make(run, slot)` on `threads` threads, the caller's among them,
// and handed to `take(slot)` in run order on the caller's thread until it returns false. A
// run is made into slot run % window once the run `window` before it has been taken, so that
// at most `window` runs are in hand. The threads live for the whole call and are joined
// before it returns; an exception thrown by `make` is thrown again on the caller's thread when
// its run's turn to be taken comes (so the first by run), by `take` at once.
void make_in_order(std::size_t runs, unsigned threads, std::size_t window,
                   const std::function<void(std::size_t run, std::size_t slot)>& make,
                   const std::function<bool(std::size_t slot)>& take);

// Splits [0, count) into runs of `run_size`, makes each run's result by `make(begin, end)` on
// several threads and hands the results to `take` in run order until it returns false.
// What is in hand at once stays two runs per thread, however long the list; the threads
// start once for the call.
//
//   support::runs_in_order<std::string>(items.size(), 128,
//       [&](std::size_t begin, std::size_t end) { return text_of(items, begin, end); },
//       [&](std::string& text) { sink.append(text); return true; });
template <class Made, class Make, class Take>
void runs_in_order(std::size_t count, std::size_t run_size, const Make& make, const Take& take) {
  constexpr std::size_t kRunsPerThread = 2;
  const std::size_t runs = (count + run_size - 1) / run_size;
  const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(thread_count(), runs));
  const auto made_for = [&](std::size_t run) {
    const std::size_t begin = run * run_size;
    return make(begin, std::min(count, begin + run_size));
  };
  if (threads <= 1) {
    for (std::size_t run = 0; run < runs; ++run) {
      Made made = made_for(run);
      if (!take(made)) return;
    }
    return;
  }
  std::vector<Made> slots(kRunsPerThread * threads);
  make_in_order(
      runs, threads, slots.size(),
      [&](std::size_t run, std::size_t slot) { slots[slot] = made_for(run); },
      [&](std::size_t slot) {
        const bool more = take(slots[slot]);
        slots[slot] = Made();
        return more;
      });
}

}  // namespace korvane::support
