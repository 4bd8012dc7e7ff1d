// How stations measured along a road's old reference line move onto its new one.
#pragma once

#include <utility>
#include <vector>

namespace korvane::core {

// Pairs (station along the old line, station along the new line), in ascending order of
// both, and the new line's plan length.
struct StationMap {
  std::vector<std::pair<double, double>> pairs;  // at least two
  double length = 0;

  friend bool operator==(const StationMap&, const StationMap&) = default;
};

// The new station of old station s: linear between the pairs around it, held at the ends,
// clamped to [0, length].
double remap_station(const StationMap& map, double s);

}  // namespace korvane::core
