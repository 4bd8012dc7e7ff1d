// Ordering stations when one may not be a number.
#pragma once

#include <cmath>

namespace korvane::environment {

// a before b: a strict weak order even with NaN, which comes after every number.
inline bool station_less(double a, double b) {
  return a < b || (!std::isnan(a) && std::isnan(b));
}

}  // namespace korvane::environment
