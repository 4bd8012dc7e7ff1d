// Long core work under the interpreter's signal check. The core asks the cancellation every so
// many elements; when a signal is pending its handler runs there (Ctrl-C raises
// KeyboardInterrupt), the work is told to stop, and the exception the handler raised is kept
// for the method to return instead of the core's stop.
//
//   SignalCheck signals;
//   auto done = core_work(..., signals.cancellation());
//   if (!done) return fail(signals.raised_or(bind::PyError(done.error())));
#pragma once

#include <optional>
#include <utility>

#include "module/bind/error.hpp"
#include "support/cancellation.hpp"

namespace korvane::module {

class SignalCheck {
 public:
  SignalCheck()
      : cancellation_([this] {
          if (PyErr_CheckSignals() == 0) return false;
          raised_ = bind::PyError::fetch();
          return true;
        }) {}
  SignalCheck(const SignalCheck&) = delete;
  SignalCheck& operator=(const SignalCheck&) = delete;

  support::Cancellation* cancellation() { return &cancellation_; }

  // The handler's exception when the work stopped for a signal; otherwise `error`.
  bind::PyError raised_or(bind::PyError error) {
    if (raised_) return std::move(*raised_);
    return error;
  }

 private:
  std::optional<bind::PyError> raised_;
  support::Cancellation cancellation_;
};

}  // namespace korvane::module
