// The reference line of a connecting road: a cubic Bezier leaving one lane end and entering
// another, each handle along its lane's way into the junction.
#pragma once

#include <optional>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::core {

// The two lane ends a connecting road joins: each point with the unit plan direction pointing
// out of its lane into the junction, and the connecting lane's width there; and whether the
// lane is a walkway (between sidewalks, as round a junction's corners).
struct ConnectingEnds {
  Point3 from;
  Point3 from_out;
  double from_width = 0;
  Point3 to;
  Point3 to_out;
  double to_width = 0;
  bool walkway = false;
};

// The Bezier from `ends.from` to `ends.to` on which the lane runs forward and clear from end
// to end: its centre line never stops or turns back and bends nowhere tighter than the lane's
// half width there, so that neither of its edges folds back, and its samples at the sampling
// step turn by at most 80 degrees from one to the next (steps under a centimetre passed over);
// and which runs no longer in plan than longest_connecting_lane of the ends' plan distance.
// Handles a third of the ends' distance long where that curve serves, as every connecting road
// had them; otherwise the fairest curve of other handle lengths (the least bending against its
// length) that serves, with a longer handle (a wider loop) only where no usual length serves,
// and handle lengths in finer steps up to that bound where none of those does. None where no
// curve tried serves. A walkway is not held to its width on the first curve (a
// pedestrian crosses where two sidewalks meet, however tight their corner), nor given a longer
// handle: where no other curve serves, its first curve is kept while its samples turn by no
// more than a right angle (it does not run back). Bezier3::make's errors for the first curve
// pass through.
support::Result<std::optional<Bezier3>, GeometryError> connecting_bezier(const ConnectingEnds& ends,
                                                                          double step);

}  // namespace korvane::core
