// How a file's own coordinates become a grid's eastings and northings in metres when they are
// not those already: turned, mirrored or scaled by a 2 × 2 matrix, then moved; heights moved
// only.
//
//   const GridAffine turned{-1, 0, 0, -1, 500000, 0, 0};  // axes west and south, then moved
//   to_grid(turned, {10, 20, 3});                         // {499990, -20, 3}
#pragma once

#include "geo/projector.hpp"

namespace korvane::geo {

struct GridAffine {
  // easting = xx·x + xy·y + x, northing = yx·x + yy·y + y, height = z + the point's own
  double xx = 1, xy = 0, yx = 0, yy = 1;
  double x = 0, y = 0, z = 0;

  friend bool operator==(const GridAffine&, const GridAffine&) = default;
};

LocalPoint to_grid(const GridAffine& affine, const LocalPoint& p);
// The file's point of a grid point; NaN for a matrix that flattens the plane.
LocalPoint from_grid(const GridAffine& affine, const LocalPoint& q);

}  // namespace korvane::geo
