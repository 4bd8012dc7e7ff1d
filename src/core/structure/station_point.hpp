// A point of a road with its station.
#pragma once

namespace korvane::core {

struct StationPoint {
  double station = 0;
  double x = 0;
  double y = 0;
  double z = 0;

  friend bool operator==(const StationPoint&, const StationPoint&) = default;
};

}  // namespace korvane::core
