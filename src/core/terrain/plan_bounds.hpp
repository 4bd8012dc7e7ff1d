// The plan bounding box of points, with coordinates that are not numbers passed over.
#pragma once

#include <cmath>
#include <limits>

namespace korvane::core {

// Starts empty as (+inf, +inf, −inf, −inf), which contains nothing.
struct PlanBounds {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  // Widens the box to x and y, each on its own: a coordinate that is not a number is skipped.
  void add(double x, double y) {
    if (!std::isnan(x)) {
      min_x = std::fmin(min_x, x);
      max_x = std::fmax(max_x, x);
    }
    if (!std::isnan(y)) {
      min_y = std::fmin(min_y, y);
      max_y = std::fmax(max_y, y);
    }
  }
  // Bounds included.
  bool contains(double x, double y) const {
    return min_x <= x && x <= max_x && min_y <= y && y <= max_y;
  }

  friend bool operator==(const PlanBounds&, const PlanBounds&) = default;
};

}  // namespace korvane::core
