// The numbers of a caller's arguments, held to what a map holds (core/errors/map_range.hpp)
// before any other check: a finite number beyond the range is refused with the range's
// sentence, said to be about its argument; a number that is not finite is left to the check
// that words it. A check's failure is said to be about the argument it checked with about().
//
//   KORVANE_TRY(numbers_in_range("width_profile", {station, width, ...}));
//   KORVANE_TRY_ASSIGN(lane.width, about("width_profile", width_profile_from_knots(...)));
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/description/map_edit_error.hpp"
#include "core/errors/map_range.hpp"
#include "support/result.hpp"

namespace korvane::core {

inline EditResult<void> numbers_in_range(std::string_view argument,
                                         std::span<const double> values) {
  for (const double value : values) {
    if (beyond_map_range(value)) {
      return support::fail(MapEditError::from(ValueRangeError::beyond_map_range(value))
                               .about(argument));
    }
  }
  return {};
}

inline EditResult<void> numbers_in_range(std::string_view argument,
                                         std::initializer_list<double> values) {
  return numbers_in_range(argument, std::span<const double>(values.begin(), values.size()));
}

// `result`, its refusal said to be about the caller's argument `argument` (the module puts
// the name before a sentence that does not name the argument itself: "width_profile: a lane
// width must be greater than zero, got -1").
template <class T, class E>
EditResult<T> about(std::string_view argument, support::Result<T, E> result) {
  if (!result) return support::fail(MapEditError(std::move(result).error()).about(argument));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(result).value();
  }
}

}  // namespace korvane::core
