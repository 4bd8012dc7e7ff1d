// The lines of a built lane in its direction of travel.
#pragma once

#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "core/map/lane.hpp"
#include "support/result.hpp"

namespace korvane::core {

// A lane's boundaries and centre line, each running the way its traffic runs.
struct LaneLines {
  Curve left;    // the boundary on the traveller's left
  Curve right;   // the boundary on the traveller's right
  Curve centre;

  friend bool operator==(const LaneLines&, const LaneLines&) = default;
};

// A forward lane's curves as built; a backward lane's right boundary, left boundary and centre
// line reversed (checked with `step`).
support::Result<LaneLines, GeometryError> lane_centerline(const Lane& lane, double step);

// The centre line's polyline vertices in travel order.
support::Result<std::vector<Point3>, GeometryError> lane_centerline_along_travel(const Lane& lane,
                                                                                double step);

// The centre line in travel order, sampled at `step`, with a vertex at least every `step`
// metres in plan (the built centre line of a straight lane holds only its two ends).
support::Result<std::vector<Point3>, GeometryError> lane_centerline_vertices(const Lane& lane,
                                                                            double step);

}  // namespace korvane::core
