/*
 * Turns a design speed into a full set of road dimensions by copying one row of a fixed table and
 * overwriting its speed with the one asked for.
 */
#include "environment/records/design_standard.hpp"

#include <cmath>

namespace korvane::environment {

namespace {

// Fastest first; design_speed holds the row's speed.
constexpr DesignStandard kRows[] = {
    {120, 710, 0.02, 11000, 4000, 3.5, 2.5, 1.25, 4.5, 110, 200, 70},
    {100, 460, 0.03, 6500, 3000, 3.5, 2.5, 1.25, 4.5, 90, 180, 60},
    {80, 280, 0.04, 3000, 2000, 3.5, 2.5, 0.75, 3.0, 80, 160, 50},
    {60, 150, 0.05, 1400, 1000, 3.5, 1.75, 0.75, 3.0, 70, 120, 45},
    {50, 100, 0.06, 800, 700, 3.25, 1.5, 0.75, 1.75, 60, 100, 40},
    {40, 60, 0.07, 450, 450, 3.0, 1.5, 0.75, 1.75, 50, 80, 35},
};

constexpr double kSlowestSpeed = 30;

}  // namespace

support::Result<DesignStandard, CorridorError> DesignStandard::for_speed(double kmh) {
  if (!std::isfinite(kmh) || !(kmh >= kSlowestSpeed)) {
    return support::fail(CorridorError::design_speed(kmh));
  }
  DesignStandard standard = kRows[std::size(kRows) - 1];
  // Rows run fastest first, so the first one at or below kmh is the closest: 110 passes over 120
  // and takes the 100 row, with its 460 m radius.
  for (const DesignStandard& row : kRows) {
    if (row.design_speed <= kmh) {
      standard = row;
      break;
    }
  }
  standard.design_speed = kmh;
  return standard;
}

}  // namespace korvane::environment
