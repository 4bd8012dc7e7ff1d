#include "support/geometry/expansion.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::support::expansion {

int difference(double a, double b, double* out) {
  const Pair d = two_diff(a, b);
  if (d.lo == 0) {
    out[0] = d.hi;
    return 1;
  }
  out[0] = d.lo;
  out[1] = d.hi;
  return 2;
}

int sum(const double* e, int elen, const double* f, int flen, double* h) {
  // Take the elements of both in order of increasing magnitude and carry a running sum,
  // keeping each rounding error that is not zero.
  int i = 0;
  int j = 0;
  const auto next = [&]() {
    if (j >= flen || (i < elen && std::fabs(e[i]) < std::fabs(f[j]))) return e[i++];
    return f[j++];
  };
  int k = 0;
  double q = next();
  while (i < elen || j < flen) {
    const Pair s = two_sum(q, next());
    if (s.lo != 0) h[k++] = s.lo;
    q = s.hi;
  }
  if (q != 0 || k == 0) h[k++] = q;
  return k;
}

int scale(const double* e, int elen, double b, double* h) {
  int k = 0;
  const Pair first = two_product(e[0], b);
  if (first.lo != 0) h[k++] = first.lo;
  double q = first.hi;
  for (int i = 1; i < elen; ++i) {
    const Pair t = two_product(e[i], b);
    const Pair low = two_sum(q, t.lo);
    if (low.lo != 0) h[k++] = low.lo;
    const Pair high = two_sum(t.hi, low.hi);
    if (high.lo != 0) h[k++] = high.lo;
    q = high.hi;
  }
  if (q != 0 || k == 0) h[k++] = q;
  return k;
}

int product(const double* e, int elen, const double* f, int flen, double* h, double* work) {
  // work: one scaled copy of e, then an accumulator; h is the other accumulator.
  double* term = work;
  double* other = work + 2 * elen;
  int hlen = scale(e, elen, f[0], h);
  for (int j = 1; j < flen; ++j) {
    const int tlen = scale(e, elen, f[j], term);
    const int olen = sum(h, hlen, term, tlen, other);
    std::copy(other, other + olen, h);
    hlen = olen;
  }
  return hlen;
}

void negate(double* e, int elen) {
  for (int i = 0; i < elen; ++i) e[i] = -e[i];
}

}  // namespace korvane::support::expansion
