// A reference line built one piece at a time: lines, arcs and spirals, each starting where
// the last one ended with its heading and curvature.
#pragma once

#include <vector>

#include "core/errors/geometry_error.hpp"
#include "core/geometry/curve.hpp"
#include "core/geometry/point.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct Alignment {
  std::vector<Curve> pieces;  // in the order appended
  Point3 position;            // where the alignment ends now
  double heading = 0;         // at that end
  double curvature = 0;       // at that end

  // No pieces, at `start` with `heading`, curvature 0.
  static Alignment at(const Point3& start, double heading);

  // Each appends one piece and moves the end; on an error nothing changes.
  static support::Result<void, GeometryError> line(Alignment& alignment, double length,
                                                   double rise);
  static support::Result<void, GeometryError> arc(Alignment& alignment, double length,
                                                  double curvature, double rise);
  static support::Result<void, GeometryError> spiral(Alignment& alignment, double length,
                                                     double curvature_end, double rise);

  friend bool operator==(const Alignment&, const Alignment&) = default;
};

}  // namespace korvane::core
