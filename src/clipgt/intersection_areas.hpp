// The `intersection_area` layer: each junction outlined by the convex hull, in plan, of the
// boundary points of its connecting roads' lanes, counter-clockwise from the vertex of least
// x (then least y). Each vertex keeps the z of the point it comes from. A junction of fewer
// than three distinct points, or of points on one line, gets no row.
#pragma once

#include <span>
#include <vector>

#include "clipgt/clipgt_error.hpp"
#include "clipgt/layer_table.hpp"
#include "core/geometry/point.hpp"
#include "core/map/map.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::clipgt {

support::Result<LayerTable, ClipGtError> build_intersection_areas(const core::Map& map,
                                                                  double step,
                                                                  trace::ExportTrace& trace);

enum class HullWalk : bool { Forward, Backward };

// One chain of the hull of `points` (distinct, sorted by x then y), walked first to last or
// last to first, without its last point. Points on an edge are dropped.
std::vector<core::Point3> half_hull(std::span<const core::Point3> points, HullWalk walk);

}  // namespace korvane::clipgt
