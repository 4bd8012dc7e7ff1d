// Walkways whose boundaries fold back on themselves. Round an acute corner, where the two
// sidewalks a corner walkway joins come close or overlap, the walkway is shorter than it is wide
// and its inner boundary (and even both) turns back on itself; lanelet2's reader takes such a
// lanelet's bound as drawn the other way round and joins it to nothing. The export writes such a
// walkway as two lanelets through one point on its centre line, as near halfway along it as
// lies between the walkway's two caps: one from the walkway's start to that point, one from it
// to the walkway's end. A cap of one point joins whatever ends on it, whichever way each runs.
#pragma once

#include <optional>

#include "core/geometry/point.hpp"
#include "core/map/lane.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "support/result.hpp"

namespace korvane::lanelet2_export {

// A sidewalk whose boundary folds back: the point on its centre line where its two lanelets
// meet (a vertex of it or the point halfway along it, the nearest halfway that lies beyond the
// walkway's start cap and short of its end cap), or nothing where none does.
struct WalkwayFold {
  std::optional<core::Point3> hub;
};

// The fold of a sidewalk lane, its three lines sampled at `step`: nothing for a lane of another
// type or one whose boundaries run on with its centre line (no boundary segment runs against the
// centre line beside it).
support::Result<std::optional<WalkwayFold>, Lanelet2Error> walkway_fold(const core::Lane& lane,
                                                                        double step);

}  // namespace korvane::lanelet2_export
