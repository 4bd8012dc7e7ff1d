// The numbers of a method's arguments held to what a map holds (core/errors/map_range.hpp),
// for methods whose core call does not check them itself: a refusal is ValueError, its note
// naming the argument as the binding layer's conversions do ("while processing 'rise'").
//
//   KORVANE_TRY(numbers_in_range({{"length", length}, {"rise", rise}}));
//   if (!done) return fail(about_numbers(bind::exception(done.error()), {{"length", length}}));
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "core/errors/map_range.hpp"
#include "core/errors/value_range_error.hpp"
#include "module/bind/error.hpp"
#include "module/errors.hpp"
#include "support/format.hpp"
#include "support/result.hpp"

namespace korvane::module {

struct NumberArg {
  std::string_view name;
  double value = 0;
};

// `error`, its note naming the caller's argument `name` it refuses.
inline bind::PyError about_argument(std::string_view name, bind::PyError error) {
  error.add_note(bind::argument_note(name));
  return error;
}

// The first finite number beyond the range refused with the range's sentence.
inline support::Result<void, bind::PyError> numbers_in_range(
    std::initializer_list<NumberArg> args) {
  for (const NumberArg& arg : args) {
    if (!core::beyond_map_range(arg.value)) continue;
    const core::ValueRangeError beyond = core::ValueRangeError::beyond_map_range(arg.value);
    return support::fail(about_argument(arg.name, bind::PyError(beyond)));
  }
  return {};
}

// Every number finite and within the range, the first that is not refused as the `quantity`
// it is: "kerb_height is a length in metres, a finite number within ±1000000000; got NaN".
inline support::Result<void, bind::PyError> finite_numbers(std::initializer_list<NumberArg> args,
                                                           std::string_view quantity) {
  for (const NumberArg& arg : args) {
    if (core::in_map_range(arg.value)) continue;
    return support::fail(about_argument(
        arg.name, bind::PyError::value_error(
                      support::format("{} is {}, a finite number within ±{}; got {}", arg.name,
                                      quantity, core::kMapRange, arg.value))));
  }
  return {};
}

// `error`, its note naming the first argument whose number is not one a map holds (the one
// a check refused); as it is when each is.
inline bind::PyError about_numbers(bind::PyError error, std::initializer_list<NumberArg> args) {
  for (const NumberArg& arg : args) {
    if (!core::in_map_range(arg.value)) return about_argument(arg.name, std::move(error));
  }
  return error;
}

}  // namespace korvane::module
