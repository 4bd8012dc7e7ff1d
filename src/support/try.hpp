// Passing a failed Result on to the caller without restating it:
//
//   KORVANE_TRY(check_spans(spans));                          // a Result<void, E>
//   KORVANE_TRY_ASSIGN(auto frames, sample_frames(line));    // frames: the value of a Result<T, E>
//
// On failure the enclosing function returns the error, converted to its own error type
// (which must be constructible from E); on success the value is moved out.
#pragma once

#include <utility>

#include "support/result.hpp"

#define KORVANE_TRY_CONCAT_(a, b) a##b
#define KORVANE_TRY_NAME_(line) KORVANE_TRY_CONCAT_(korvane_try_, line)

#define KORVANE_TRY(...)                                                        \
  do {                                                                          \
    if (auto korvane_try_result_ = (__VA_ARGS__); !korvane_try_result_) {       \
      return ::korvane::support::fail(std::move(korvane_try_result_).error());  \
    }                                                                           \
  } while (false)

#define KORVANE_TRY_ASSIGN(declaration, ...)                                    \
  auto KORVANE_TRY_NAME_(__LINE__) = (__VA_ARGS__);                             \
  if (!KORVANE_TRY_NAME_(__LINE__)) {                                           \
    return ::korvane::support::fail(std::move(KORVANE_TRY_NAME_(__LINE__)).error()); \
  }                                                                             \
  declaration = std::move(KORVANE_TRY_NAME_(__LINE__)).value()
