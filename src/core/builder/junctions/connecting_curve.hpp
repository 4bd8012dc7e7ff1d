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
// out of its lane into the junction, and the connecting lane's width there.
struct ConnectingEnds {
  Point3 from;
  Point3 from_out;
  double from_width = 0;
  Point3 to;
  Point3 to_out;
  double to_width = 0;
};

// The Bezier from `ends.from` to `ends.to` on which the lane runs forward from end to end.
// Handles a third of the ends' distance long where the lane's centre line neither stops nor
// turns back on that curve and its samples at the sampling step turn by at most 80 degrees
// from one to the next (steps under a centimetre passed over), as every connecting road had
// them. Otherwise the fairest curve of other handle lengths (the least bending against its
// length) on which, besides, no bend is tighter than the lane's half width, so that neither
// of its edges folds back either. Where none is, the first curve still while its samples turn
// by no more than a right angle (its lane does not run back); none past that. Bezier3::make's
// errors for the first curve pass through.
support::Result<std::optional<Bezier3>, GeometryError> connecting_bezier(const ConnectingEnds& ends,
                                                                          double step);

}  // namespace korvane::core
