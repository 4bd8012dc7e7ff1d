// Errors as values: Result<T, E> holds either a value or an error.
#pragma once

#include <utility>
#include <variant>

#include "support/fault.hpp"

namespace korvane::support {

// An error wrapped in a type of its own, so that Result's constructors can tell it from a value
// even where T and E are the same type.
template <class E>
struct Err {
  E error;
};

// The decayed type makes the Err hold its own object: an lvalue is copied, an rvalue moved, and a
// string literal becomes a const char*, from which Result then constructs its E.
template <class E>
Err<std::decay_t<E>> fail(E&& error) {
  return Err<std::decay_t<E>>{std::forward<E>(error)};
}

template <class T, class E>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <class G>
  Result(Err<G> err) : state_(std::in_place_index<1>, std::move(err.error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    KORVANE_ASSERT(ok(), "value() of a failed result");
    return std::get<0>(state_);
  }
  const T& value() const& {
    KORVANE_ASSERT(ok(), "value() of a failed result");
    return std::get<0>(state_);
  }
  // The reference points into the expiring Result, so the value must be moved out or used before
  // that Result is destroyed.
  T&& value() && {
    KORVANE_ASSERT(ok(), "value() of a failed result");
    return std::get<0>(std::move(state_));
  }
  const E& error() const& {
    KORVANE_ASSERT(!ok(), "error() of a successful result");
    return std::get<1>(state_);
  }
  E&& error() && {
    KORVANE_ASSERT(!ok(), "error() of a successful result");
    return std::get<1>(std::move(state_));
  }

  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::variant<T, E> state_;
};

// A variant cannot hold void, so success is just failed_ being false. error_ exists even then,
// which is why E must be default-constructible here.
template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  template <class G>
  Result(Err<G> err) : error_(std::move(err.error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const E& error() const& {
    KORVANE_ASSERT(failed_, "error() of a successful result");
    return error_;
  }
  E&& error() && {
    KORVANE_ASSERT(failed_, "error() of a successful result");
    return std::move(error_);
  }

 private:
  E error_{};
  bool failed_ = false;
};

}  // namespace korvane::support
