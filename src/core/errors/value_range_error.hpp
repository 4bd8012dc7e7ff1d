// The error of the constructors of validated values.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::core {

struct ValueRangeError {
  enum class Kind : std::uint8_t {
    NonPositiveWidth,
    NonPositiveSpeed,
    LatitudeOutOfRange,
    LongitudeOutOfRange,
    NonFiniteFraction,  // a fraction along a road that is not a finite number
    BeyondMapRange,     // a finite number larger in size than a map holds (map_range.hpp)
  };

  Kind kind = Kind::NonPositiveWidth;
  double value = 0;  // the refused value

  static ValueRangeError non_positive_width(double v) { return {Kind::NonPositiveWidth, v}; }
  static ValueRangeError non_positive_speed(double v) { return {Kind::NonPositiveSpeed, v}; }
  static ValueRangeError latitude_out_of_range(double v) { return {Kind::LatitudeOutOfRange, v}; }
  static ValueRangeError longitude_out_of_range(double v) {
    return {Kind::LongitudeOutOfRange, v};
  }
  static ValueRangeError non_finite_fraction(double v) { return {Kind::NonFiniteFraction, v}; }
  static ValueRangeError beyond_map_range(double v) { return {Kind::BeyondMapRange, v}; }

  std::string message() const;
  // NonPositiveWidth(-1.0)
  std::string debug() const;

  friend bool operator==(const ValueRangeError&, const ValueRangeError&) = default;
};

// A float as its debug form shows it: shortest decimal with ".0" kept on whole numbers.
std::string debug_float(double value);

}  // namespace korvane::core
