// Converting a ceiling of a quotient into a count of steps.
#pragma once

#include <cstdint>
#include <limits>

namespace korvane::core {

// A count from a non-negative whole number held as a double: negative or not-a-number
// gives 0, a value too large for the count saturates.
inline std::uint64_t to_count(double value) {
  if (!(value > 0)) return 0;
  if (value >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

// n + 1 without wrapping at the largest count.
inline std::uint64_t plus_one(std::uint64_t n) {
  return n == std::numeric_limits<std::uint64_t>::max() ? n : n + 1;
}

}  // namespace korvane::core
