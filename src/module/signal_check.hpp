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

  // For work that has done what it was asked, a signal seen too late to stop it: a
  // KeyboardInterrupt its handler raised, then or since (the handlers of signals still
  // pending run now), is let go, since the work it would have stopped is done; the handler's
  // exception of any other kind is what the work ends with.
  std::optional<bind::PyError> settle_after_success() {
    if (raised_ && !is_keyboard_interrupt(raised_->exception())) return std::move(*raised_);
    raised_.reset();
    if (PyErr_CheckSignals() == 0) return std::nullopt;
    if (PyErr_ExceptionMatches(PyExc_KeyboardInterrupt)) {
      PyErr_Clear();
      return std::nullopt;
    }
    return bind::PyError::fetch();
  }

 private:
  static bool is_keyboard_interrupt(PyObject* exception) {
    return exception != nullptr && PyErr_GivenExceptionMatches(exception, PyExc_KeyboardInterrupt);
  }

  std::optional<bind::PyError> raised_;
  support::Cancellation cancellation_;
};

}  // namespace korvane::module
