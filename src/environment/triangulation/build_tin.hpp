// The TIN of a cloud of height points and a list of breaklines.
#pragma once

#include <vector>

#include "core/geometry/point.hpp"
#include "core/map/tin.hpp"
#include "environment/records/land_error.hpp"
#include "environment/triangulation/breakline.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::environment {

struct TinBuild {
  core::Tin tin;
  // Every segment of every piece joins two nodes joined by an edge of the TIN's triangles.
  std::vector<BreaklinePiece> pieces;
};

// Triangulates the points (those with a plan coordinate the triangulator refuses are skipped)
// and the breaklines' points, thinned to a metre apart, with every breakline segment that can be
// a constraint edge made one; returns the TIN (nodes in the triangulator's vertex order: loaded
// points first, then breakline points as inserted) and the runs of segments it follows. Fails
// as LandError Tin when `Tin::make` refuses the result (in practice a height that is not
// finite) or there are more nodes than a triangulation can hold; "out of memory triangulating
// {} nodes" when an allocation fails; stopped when the cancellation, asked point by point and
// face by face, says so.
support::Result<TinBuild, LandError> build_tin(std::vector<core::Point3> points,
                                               std::vector<BreaklineSpec> breaklines,
                                               support::Cancellation* cancellation = nullptr);

}  // namespace korvane::environment
