/*
 * Finds the exact signs of the orientation and in-circle determinants when the quick tests cannot
 * decide. Coordinates are first taken relative to the last point as exact differences. These pass
 * through products and sums of expansions without rounding, and only the sign of the final
 * expansion is returned. The coordinates must satisfy plan_coordinate_ok for the result to be
 * exact.
 */
#include "support/geometry/predicates.hpp"

#include <cmath>

#include "support/geometry/expansion.hpp"

namespace korvane::support {

namespace {

namespace ex = expansion;

// e·f - g·h on expansions of at most two elements each: at most 16 elements.
int cross(const double* e, int elen, const double* f, int flen, const double* g, int glen,
          const double* h, int hlen, double* out) {
  // Two elements by two need 2·2·2 = 8 for a product and 2·2·3 = 12 for its work space.
  double left[8], right[8], work[12];
  const int llen = ex::product(e, elen, f, flen, left, work);
  const int rlen = ex::product(g, glen, h, hlen, right, work);
  ex::negate(right, rlen);
  return ex::sum(left, llen, right, rlen, out);
}

}  // namespace

// For a = (0, 0), b = (1, 0), c = (0, 1) the determinant is 0·(-1) - (-1)·1 = 1, an anticlockwise
// turn.
int predicates_detail::orient2d_exact(double ax, double ay, double bx, double by, double cx,
                                      double cy) {
  double acx[2], acy[2], bcx[2], bcy[2], det[16];
  const int acxn = ex::difference(ax, cx, acx);
  const int acyn = ex::difference(ay, cy, acy);
  const int bcxn = ex::difference(bx, cx, bcx);
  const int bcyn = ex::difference(by, cy, bcy);
  const int n = cross(acx, acxn, bcy, bcyn, acy, acyn, bcx, bcxn, det);
  return ex::sign(det, n);
}

namespace {

// x² + y² on expansions of at most two elements: at most 16 elements.
int lift(const double* x, int xn, const double* y, int yn, double* out) {
  double xx[8], yy[8], work[12];
  const int xxn = ex::product(x, xn, x, xn, xx, work);
  const int yyn = ex::product(y, yn, y, yn, yy, work);
  return ex::sum(xx, xxn, yy, yyn, out);
}

}  // namespace

// For a = (1, 0), b = (0, 1), c = (-1, 0) and d at the origin, the lifts are all 1 and the minors
// bc, ca, ab are 1, 0, 1. The sum is 2, so d is inside.
int predicates_detail::incircle_exact(double ax, double ay, double bx, double by, double cx,
                                      double cy, double dx, double dy) {
  double adx[2], ady[2], bdx[2], bdy[2], cdx[2], cdy[2];
  const int adxn = ex::difference(ax, dx, adx);
  const int adyn = ex::difference(ay, dy, ady);
  const int bdxn = ex::difference(bx, dx, bdx);
  const int bdyn = ex::difference(by, dy, bdy);
  const int cdxn = ex::difference(cx, dx, cdx);
  const int cdyn = ex::difference(cy, dy, cdy);

  double bc[16], ca[16], ab[16];
  const int bcn = cross(bdx, bdxn, cdy, cdyn, cdx, cdxn, bdy, bdyn, bc);
  const int can = cross(cdx, cdxn, ady, adyn, adx, adxn, cdy, cdyn, ca);
  const int abn = cross(adx, adxn, bdy, bdyn, bdx, bdxn, ady, adyn, ab);

  double alift[16], blift[16], clift[16];
  const int aln = lift(adx, adxn, ady, adyn, alift);
  const int bln = lift(bdx, bdxn, bdy, bdyn, blift);
  const int cln = lift(cdx, cdxn, cdy, cdyn, clift);

  double work[2 * 16 * 17];
  // Each term multiplies 16 elements by 16, at most 2·16·16 = 512, and the sums add up to 1024 and
  // 1536.
  double aterm[512], bterm[512], cterm[512], abterm[1024], det[1536];
  const int an = ex::product(alift, aln, bc, bcn, aterm, work);
  const int bn = ex::product(blift, bln, ca, can, bterm, work);
  const int cn = ex::product(clift, cln, ab, abn, cterm, work);
  const int abn2 = ex::sum(aterm, an, bterm, bn, abterm);
  const int n = ex::sum(abterm, abn2, cterm, cn, det);
  return ex::sign(det, n);
}

// Both limits are included, and infinity fails the upper one.
bool plan_coordinate_ok(double v) {
  const double m = std::fabs(v);
  return m <= 0x1p201 && (m == 0 || m >= 0x1p-142);  // NaN fails the first test
}

}  // namespace korvane::support
