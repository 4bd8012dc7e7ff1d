// Small validated values and enumerations shared by several kinds of map element.
#pragma once

#include <cstdint>
#include <vector>

#include "core/errors/value_range_error.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::core {

// A speed in metres per second, positive and finite.
struct SpeedLimit {
  double value = 0;

  static support::Result<SpeedLimit, ValueRangeError> make(double metres_per_second);

  friend bool operator==(const SpeedLimit&, const SpeedLimit&) = default;
};

// A width in metres, positive and finite.
struct PositiveWidth {
  double value = 0;

  static support::Result<PositiveWidth, ValueRangeError> make(double width);

  friend bool operator==(const PositiveWidth&, const PositiveWidth&) = default;
};

// A closed outline given without repeating its first vertex; every vertex has its own height.
struct Footprint {
  std::vector<Point3> ring;

  friend bool operator==(const Footprint&, const Footprint&) = default;
};

// Which end of a road or lane.
enum class End : std::uint8_t { Start = 0, End = 1 };

// Which side of a reference line.
enum class Side : std::uint8_t { Left = 0, Right = 1 };

}  // namespace korvane::core
