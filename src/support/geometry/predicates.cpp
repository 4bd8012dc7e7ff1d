#include "support/geometry/predicates.hpp"

#include <cmath>

#include "support/geometry/expansion.hpp"

namespace korvane::support {

namespace {

namespace ex = expansion;

constexpr double kEpsilon = 0x1p-53;  // half an ulp of 1
// Bounds on the rounding error of the quick evaluations below, relative to their permanents.
constexpr double kOrientBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
constexpr double kIncircleBound = (10.0 + 96.0 * kEpsilon) * kEpsilon;

int sign_of(double v) { return (v > 0) - (v < 0); }

// e·f - g·h on expansions of at most two elements each: at most 16 elements.
int cross(const double* e, int elen, const double* f, int flen, const double* g, int glen,
          const double* h, int hlen, double* out) {
  double left[8], right[8], work[12];
  const int llen = ex::product(e, elen, f, flen, left, work);
  const int rlen = ex::product(g, glen, h, hlen, right, work);
  ex::negate(right, rlen);
  return ex::sum(left, llen, right, rlen, out);
}

[[gnu::noinline]] int orient2d_exact(double ax, double ay, double bx, double by, double cx,
                                     double cy) {
  double acx[2], acy[2], bcx[2], bcy[2], det[16];
  const int acxn = ex::difference(ax, cx, acx);
  const int acyn = ex::difference(ay, cy, acy);
  const int bcxn = ex::difference(bx, cx, bcx);
  const int bcyn = ex::difference(by, cy, bcy);
  const int n = cross(acx, acxn, bcy, bcyn, acy, acyn, bcx, bcxn, det);
  return ex::sign(det, n);
}

// x² + y² on expansions of at most two elements: at most 16 elements.
int lift(const double* x, int xn, const double* y, int yn, double* out) {
  double xx[8], yy[8], work[12];
  const int xxn = ex::product(x, xn, x, xn, xx, work);
  const int yyn = ex::product(y, yn, y, yn, yy, work);
  return ex::sum(xx, xxn, yy, yyn, out);
}

[[gnu::noinline]] int incircle_exact(double ax, double ay, double bx, double by, double cx,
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
  double aterm[512], bterm[512], cterm[512], abterm[1024], det[1536];
  const int an = ex::product(alift, aln, bc, bcn, aterm, work);
  const int bn = ex::product(blift, bln, ca, can, bterm, work);
  const int cn = ex::product(clift, cln, ab, abn, cterm, work);
  const int abn2 = ex::sum(aterm, an, bterm, bn, abterm);
  const int n = ex::sum(abterm, abn2, cterm, cn, det);
  return ex::sign(det, n);
}

}  // namespace

bool plan_coordinate_ok(double v) {
  const double m = std::fabs(v);
  return m <= 0x1p201 && (m == 0 || m >= 0x1p-142);  // NaN fails the first test
}

int orient2d(double ax, double ay, double bx, double by, double cx, double cy) {
  const double left = (ax - cx) * (by - cy);
  const double right = (ay - cy) * (bx - cx);
  const double det = left - right;
  // With the two products of opposite signs or one of them zero, the sign is already exact.
  double permanent;
  if (left > 0) {
    if (right <= 0) return sign_of(det);
    permanent = left + right;
  } else if (left < 0) {
    if (right >= 0) return sign_of(det);
    permanent = -left - right;
  } else {
    return sign_of(det);
  }
  const double bound = kOrientBound * permanent;
  if (det >= bound || -det >= bound) return sign_of(det);
  return orient2d_exact(ax, ay, bx, by, cx, cy);
}

int incircle(double ax, double ay, double bx, double by, double cx, double cy, double dx,
             double dy) {
  const double adx = ax - dx, ady = ay - dy;
  const double bdx = bx - dx, bdy = by - dy;
  const double cdx = cx - dx, cdy = cy - dy;

  const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
  const double alift = adx * adx + ady * ady;
  const double cdxady = cdx * ady, adxcdy = adx * cdy;
  const double blift = bdx * bdx + bdy * bdy;
  const double adxbdy = adx * bdy, bdxady = bdx * ady;
  const double clift = cdx * cdx + cdy * cdy;

  const double det =
      alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
  const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                           (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                           (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
  const double bound = kIncircleBound * permanent;
  if (det > bound || -det > bound) return sign_of(det);
  return incircle_exact(ax, ay, bx, by, cx, cy, dx, dy);
}

}  // namespace korvane::support
