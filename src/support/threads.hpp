// Work spread over the machine's cores. Tasks only read shared data and write their own
// slot; every thread is joined before `run_parallel` returns, so a caller that merges the
// slots in index order gets what one thread would have made.
//
//   std::vector<std::vector<Issue>> found(checks.size());
//   support::run_parallel(checks.size(), [&](std::size_t i) { checks[i](map, found[i]); });
#pragma once

#include <cstddef>
#include <functional>

namespace korvane::support {

// The threads work may use: `KORVANE_THREADS` when it holds a whole number from 1 up,
// else the machine's hardware threads (1 when unknown). Read on every call.
unsigned thread_count();

// Runs `task(i)` for every i in [0, count) on up to thread_count() threads, the caller's
// among them, each taking the next index as it finishes one. An exception thrown by a task
// is thrown again on the caller's thread once every thread has ended (the first by index).
// With one thread the tasks run in index order on the caller's thread, and the first
// exception ends the run.
void run_parallel(std::size_t count, const std::function<void(std::size_t)>& task);

}  // namespace korvane::support
