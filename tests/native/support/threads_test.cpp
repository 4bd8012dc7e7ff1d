/*
 * Checks how many threads are used and what the parallel loops promise about order and failure.
 * The count comes from KORVANE_THREADS or the machine, and a ThreadCap can lower it for the thread
 * that holds it. run_parallel() runs independent tasks by index, while runs_in_order() makes runs
 * of items in parallel and hands them to a taker in sequence. The tests set the variable through
 * ThreadsVariable, so each leaves the environment as it found it.
 */
#include "support/threads.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace korvane::support {
namespace {

// Sets KORVANE_THREADS for one scope and puts back what was there.
class ThreadsVariable {
 public:
  explicit ThreadsVariable(const char* value) {
    // The old value is copied, because the pointer from getenv may no longer hold it once setenv
    // has run.
    if (const char* old = std::getenv("KORVANE_THREADS")) old_ = old;
    if (value) {
      setenv("KORVANE_THREADS", value, 1);
    } else {
      unsetenv("KORVANE_THREADS");
    }
  }
  // An empty old_ means the variable was not set, which is kept apart from a variable set to an
  // empty text.
  ~ThreadsVariable() {
    if (old_) {
      setenv("KORVANE_THREADS", old_->c_str(), 1);
    } else {
      unsetenv("KORVANE_THREADS");
    }
  }

 private:
  std::optional<std::string> old_;
};

// Only a plain positive number is taken, limited to 1024. Zero, a sign, a leading space or
// trailing letters fall back to the machine's count, just as an unset variable does.
TEST(Threads, CountFromTheVariableOrTheMachine) {
  // hardware_concurrency() may return 0 when the count is unknown.
  const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
  const struct {
    const char* value;
    unsigned count;
  } cases[] = {{"1", 1},        {"3", 3},       {"16", 16},       {"5000", 1024},
               {nullptr, machine}, {"", machine}, {"0", machine},   {"-2", machine},
               {"2x", machine},   {" 2", machine}};
  for (const auto& c : cases) {
    ThreadsVariable set(c.value);
    EXPECT_EQ(thread_count(), c.count) << (c.value ? c.value : "(unset)");
  }
}

// A cap of 0 means no cap, and of nested caps the smallest holds: with 8 threads, 3 outside and 5
// inside give 3. A cap above the variable's count does not raise it.
TEST(Threads, ACapHoldsOnItsOwnThreadWhileItLives) {
  const struct {
    const char* value;
    unsigned outer;
    unsigned inner;
    unsigned count;  // under both caps
  } cases[] = {{"8", 1, 0, 1}, {"8", 3, 5, 3}, {"8", 5, 3, 3},   {"2", 4, 0, 2},
               {"8", 0, 0, 8}, {"1", 4, 4, 1}, {"16", 0, 6, 6}};
  for (const auto& c : cases) {
    ThreadsVariable set(c.value);
    const unsigned uncapped = thread_count();
    {
      const ThreadCap outer(c.outer);
      {
        const ThreadCap inner(c.inner);
        EXPECT_EQ(thread_count(), c.count) << c.value << " " << c.outer << " " << c.inner;
        unsigned elsewhere = 0;
        // A new thread does not inherit the caps. join() comes before the read, so elsewhere needs
        // no lock.
        std::thread([&] { elsewhere = thread_count(); }).join();
        EXPECT_EQ(elsewhere, uncapped);
        // Capped at one, the work stays on this thread.
        std::vector<std::thread::id> ran(64);
        // Each task writes only its own element, so the vector needs no lock.
        run_parallel(ran.size(), [&](std::size_t i) { ran[i] = std::this_thread::get_id(); });
        if (c.count == 1) {
          EXPECT_EQ(ran, std::vector<std::thread::id>(ran.size(), std::this_thread::get_id()));
        }
      }
      EXPECT_EQ(thread_count(), c.outer == 0 ? uncapped : std::min(uncapped, c.outer));
    }
    EXPECT_EQ(thread_count(), uncapped);
  }
}

TEST(Threads, EveryTaskRunsOnceOnAnyNumberOfThreads) {
  for (const char* threads : {"1", "2", "8"}) {
    ThreadsVariable set(threads);
    for (std::size_t count : {0u, 1u, 7u, 1000u}) {
      std::vector<int> runs(count, 0);
      run_parallel(count, [&](std::size_t i) { runs[i] += 1; });
      EXPECT_EQ(runs, std::vector<int>(count, 1)) << threads << " threads, " << count;
    }
  }
}

TEST(Threads, TheFirstFailureByIndexIsThrownAfterEveryTaskEnded) {
  ThreadsVariable set("4");
  std::vector<int> runs(100, 0);
  try {
    run_parallel(runs.size(), [&](std::size_t i) {
      // Marked before the throw, so the two failing tasks count as run too. Task 30 must be the
      // one reported even if 70 throws earlier in time.
      runs[i] = 1;
      if (i == 70 || i == 30) throw std::runtime_error("task " + std::to_string(i));
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "task 30");
  }
  EXPECT_EQ(runs, std::vector<int>(100, 1));
}

TEST(Threads, RunsAreTakenInOrderUntilTheTakerStops) {
  for (const char* threads : {"1", "8"}) {
    const ThreadsVariable variable(threads);
    // 1000 items in runs of 7: many batches on eight threads, the last run short.
    std::vector<std::size_t> seen;
    runs_in_order<std::vector<std::size_t>>(
        1000, 7,
        [](std::size_t begin, std::size_t end) {
          std::vector<std::size_t> run;
          for (std::size_t i = begin; i < end; ++i) run.push_back(i);
          return run;
        },
        [&](const std::vector<std::size_t>& run) {
          seen.insert(seen.end(), run.begin(), run.end());
          // 700 is a multiple of 7, so the hundredth run reaches it exactly and the taker returns
          // false. A run handed over after that would make seen longer.
          return seen.size() < 700;
        });
    ASSERT_EQ(seen.size(), 700u) << threads;
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i) << threads;
  }
}

TEST(Threads, RunsInHandStayBoundedAndAFailureComesInItsTurn) {
  const ThreadsVariable variable("4");
  std::atomic<int> made{0};
  std::atomic<int> taken{0};
  std::atomic<int> most_ahead{0};
  std::vector<std::size_t> seen;
  try {
    runs_in_order<std::size_t>(
        100, 1,
        [&](std::size_t begin, std::size_t) {
          // Counts this run as made before reading taken, giving how many runs are in hand at this
          // moment.
          const int ahead = ++made - taken.load();
          int was = most_ahead.load();
          // Raises the maximum without a lock. A failed exchange reloads was, and the loop ends
          // once another thread has stored a value at least as high.
          while (ahead > was && !most_ahead.compare_exchange_weak(was, ahead)) {
          }
          if (begin == 70 || begin == 30) throw std::runtime_error("run " + std::to_string(begin));
          return begin;
        },
        [&](std::size_t run) {
          // seen has no lock, so this relies on calls to the taker never overlapping.
          seen.push_back(run);
          ++taken;
          return true;
        });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "run 30");
  }
  // Runs 0 to 29 must be taken before the failure of run 30 is thrown, and nothing after it.
  ASSERT_EQ(seen.size(), 30u);
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i);
  // Two runs per thread made and not yet taken, at most.
  EXPECT_LE(most_ahead.load(), 8);
}

}  // namespace
}  // namespace korvane::support
