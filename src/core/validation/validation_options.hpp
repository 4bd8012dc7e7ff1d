// The tolerances of one validation run. The defaults are the values the Python layer passes.
#pragma once

#include <optional>

#include "core/map/junction.hpp"

namespace korvane::core {

struct ValidationOptions {
  // Clear height the structure checks demand under a road carried over another, metres;
  // absent counts as 0 there.
  std::optional<double> clearance = 4.5;
  // Road ends that must meet, connection gaps, boundary discontinuities and breakline heights,
  // metres: the map's joint tolerance. The structure checks use the larger of this and 0.01.
  double tolerance = kJointTolerance;
  // A lane's width against the distance between its boundaries, metres.
  double width_tolerance = 0.02;
  // A map read from a file is held to what the file holds: where its geometry does not fit
  // the way a generated map must (linked road ends apart or not linked back, movements
  // between lanes apart, boundaries that break off, banking beyond 45 degrees, a structure
  // that does not fit its roads), the reader says so in its read warnings and these checks
  // find no issue (see `held_to_file`).
  bool read_map = false;
  // A map the builder made from a description (set by `generate`): the connecting lanes it
  // lays inside junctions must each run forward from end to end. Off for a map read from a
  // file, which keeps the file's connecting roads as the file has them.
  bool built_map = false;

  friend bool operator==(const ValidationOptions&, const ValidationOptions&) = default;
};

}  // namespace korvane::core
