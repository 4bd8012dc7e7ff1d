// Long work its caller may stop. The work asks `stop_requested()` every so many elements and
// `stop_requested_now()` between its steps; the caller's check (the interpreter's signal
// check, say) says whether to stop. A stopped piece of work ends with `Stopped`. Ask it only
// on the thread that called the work: the check may not be safe on any other (the
// interpreter's is not), and the count it keeps is not shared between threads.
//
//   support::Cancellation cancel([&] { return interrupted(); });
//   auto generated = core::generate(project, options, &cancel);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace korvane::support {

class Cancellation {
 public:
  // `check` is asked on every `every`-th call of stop_requested() and on every call of
  // stop_requested_now(); once it has said stop, both say stop from then on.
  explicit Cancellation(std::function<bool()> check, std::uint32_t every = 256)
      : check_(std::move(check)), every_(every == 0 ? 1 : every) {}

  bool stop_requested() {
    if (stopped_) return true;
    if (++calls_ < every_) return false;
    calls_ = 0;
    return stop_requested_now();
  }

  bool stop_requested_now() {
    if (!stopped_ && check_) stopped_ = check_();
    return stopped_;
  }

 private:
  std::function<bool()> check_;
  std::uint32_t every_;
  std::uint32_t calls_ = 0;
  bool stopped_ = false;
};

// The error of work its caller stopped.
struct Stopped {
  std::string message() const { return "the work was stopped before it ended"; }
  friend bool operator==(const Stopped&, const Stopped&) = default;
};

}  // namespace korvane::support
