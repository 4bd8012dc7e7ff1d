// Exact sums and products of doubles, kept as expansions: arrays of doubles whose exact sum is
// the value, ordered by increasing magnitude, no two overlapping in their bits, zeros left out
// (a value of zero is the one-element expansion {0}). The sign of an expansion is the sign of
// its last element. Round-to-nearest-even doubles are assumed, without contraction into fused
// multiply-adds. Nothing here overflows or underflows while every input is zero or has a
// magnitude between 2^-142 and 2^201 and products stay of degree four at most.
#pragma once

namespace korvane::support::expansion {

// The rounded result and its rounding error: hi + lo is exact.
struct Pair {
  double hi;
  double lo;
};

inline Pair two_sum(double a, double b) {
  const double x = a + b;
  const double b_virtual = x - a;
  const double a_virtual = x - b_virtual;
  return {x, (a - a_virtual) + (b - b_virtual)};
}

inline Pair two_diff(double a, double b) {
  const double x = a - b;
  const double b_virtual = a - x;
  const double a_virtual = x + b_virtual;
  return {x, (a - a_virtual) + (b_virtual - b)};
}

// a = hi + lo with each half holding at most 26 significant bits.
inline Pair split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

inline Pair two_product(double a, double b) {
  const double x = a * b;
  const Pair sa = split(a);
  const Pair sb = split(b);
  const double err = ((x - sa.hi * sb.hi) - sa.lo * sb.hi) - sa.hi * sb.lo;
  return {x, sa.lo * sb.lo - err};
}

// The exact difference a - b as an expansion of one or two elements; returns its length.
int difference(double a, double b, double* out);

// h = e + f; h has room for elen + flen elements. Returns the length of h.
int sum(const double* e, int elen, const double* f, int flen, double* h);

// h = e · b; h has room for 2·elen elements. Returns the length of h.
int scale(const double* e, int elen, double b, double* h);

// h = e · f; h has room for 2·elen·flen elements and `work` for 2·elen·(flen + 1).
// Returns the length of h.
int product(const double* e, int elen, const double* f, int flen, double* h, double* work);

// e = -e.
void negate(double* e, int elen);

// -1, 0 or 1.
inline int sign(const double* e, int elen) {
  const double top = e[elen - 1];
  return (top > 0) - (top < 0);
}

}  // namespace korvane::support::expansion
