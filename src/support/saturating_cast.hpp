// A floating-point value as an integer without undefined behaviour: truncated toward zero,
// not-a-number as 0, values beyond the type's range as its nearest bound.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace korvane::support {

template <std::integral I>
constexpr I saturating_cast(double value) {
  using limits = std::numeric_limits<I>;
  // 2^digits is exactly representable; every double below it truncates into range.
  constexpr double upper = static_cast<double>(limits::max() / 2 + 1) * 2.0;
  constexpr double lower = limits::is_signed ? -upper : 0.0;
  if (std::isnan(value)) return 0;
  if (value >= upper) return limits::max();
  if (value <= lower) return limits::min();
  return static_cast<I>(value);
}

}  // namespace korvane::support
