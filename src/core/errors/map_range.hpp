// The numbers a map holds: finite, and no larger in size than kMapRange, a million kilometres
// (past any place on Earth in any projection, and far enough from a double's limit that the
// sums, products and squares the geometry makes of them stay finite). What enters a map, from
// a caller or a file, is held to it; validation holds the built map to it too.
//
//   in_map_range(3.5)    -> true       in_map_range(1e308)  -> false
//   in_map_range(-2e9)   -> false      in_map_range(NaN)    -> false
#pragma once

#include <cmath>
#include <string>
#include <string_view>

#include "support/format.hpp"

namespace korvane::core {

inline constexpr double kMapRange = 1e9;

inline bool in_map_range(double value) { return std::fabs(value) <= kMapRange; }

// A finite value beyond the range (what a check worded for the range refuses; a value that is
// not a number or infinite is left to the check that words those).
inline bool beyond_map_range(double value) {
  return std::isfinite(value) && !in_map_range(value);
}

// "beyond what a map holds: its numbers are within ±1000000000", said of what lies past the
// range.
inline std::string beyond_what_a_map_holds() {
  return support::format("beyond what a map holds: its numbers are within ±{}", kMapRange);
}

// What is wrong with a number that is not one a map holds, said after the number: "which is
// not a finite number" or "beyond what a map holds: its numbers are within ±1000000000".
inline std::string why_not_held(double value) {
  if (!std::isfinite(value)) return "which is not a finite number";
  return beyond_what_a_map_holds();
}

// "lane/1/1: its width holds 1024000002, which is not a number a map holds (finite, within
// ±1000000000)": a number of `element`'s `part` that the map cannot hold.
inline std::string number_not_held(std::string_view element, std::string_view part,
                                   double value) {
  return support::format(
      "{}: its {} holds {}, which is not a number a map holds (finite, within ±{})", element,
      part, value, kMapRange);
}

}  // namespace korvane::core
