/*
 * Applies a plane matrix and a move to a point, and undoes them by subtracting the move first and
 * then multiplying by the inverse matrix.
 */
#include "geo/grid_affine.hpp"

namespace korvane::geo {

LocalPoint to_grid(const GridAffine& affine, const LocalPoint& p) {
  return {affine.xx * p.x + affine.xy * p.y + affine.x,
          affine.yx * p.x + affine.yy * p.y + affine.y, p.z + affine.z};
}

LocalPoint from_grid(const GridAffine& affine, const LocalPoint& q) {
  // For the matrix {-1, 0, 0, -1} det is 1, and an offset of (-10, -20) from the move goes back to
  // (10, 20).
  const double det = affine.xx * affine.yy - affine.xy * affine.yx;
  const double dx = q.x - affine.x;
  const double dy = q.y - affine.y;
  return {(affine.yy * dx - affine.xy * dy) / det, (affine.xx * dy - affine.yx * dx) / det,
          q.z - affine.z};
}

}  // namespace korvane::geo
