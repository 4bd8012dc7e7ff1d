// Exact plan predicates for tests, on big integers: every double is an integer multiple of a
// power of two, so a set of points scaled by one power becomes a set of integer points.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace korvane::test {

// A signed integer of any size.
class Big {
 public:
  Big() = default;
  // Limbs go in least significant first. Zero pushes none, so an empty mag_ is how zero is stored.
  Big(std::int64_t v) : negative_(v < 0) {
    // Negating after the cast to unsigned is defined even for INT64_MIN, whose magnitude 2^63 does
    // not fit in int64_t.
    std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    while (m) {
      mag_.push_back(static_cast<std::uint32_t>(m));
      m >>= 32;
    }
  }
  // m · 2^shift, negated when `negative`.
  static Big shifted(std::uint64_t m, int shift, bool negative) {
    // The constructor takes a signed value, so m goes in as its upper bits doubled plus its low
    // bit: 7 becomes 3 + 3 + 1. Casting m whole would turn 2^63 and above negative.
    Big b(static_cast<std::int64_t>(m >> 1));
    b = b + b + Big(static_cast<std::int64_t>(m & 1));
    for (int i = 0; i < shift; ++i) b = b + b;
    if (negative) b.negative_ = !b.mag_.empty();
    return b;
  }

  int sign() const { return mag_.empty() ? 0 : (negative_ ? -1 : 1); }

  friend Big operator-(Big a) {
    if (!a.mag_.empty()) a.negative_ = !a.negative_;
    return a;
  }
  friend Big operator+(const Big& a, const Big& b) {
    if (a.negative_ == b.negative_) return make(add(a.mag_, b.mag_), a.negative_);
    if (compare(a.mag_, b.mag_) >= 0) return make(sub(a.mag_, b.mag_), a.negative_);
    return make(sub(b.mag_, a.mag_), b.negative_);
  }
  friend Big operator-(const Big& a, const Big& b) { return a + (-b); }
  friend Big operator*(const Big& a, const Big& b) {
    std::vector<std::uint32_t> out(a.mag_.size() + b.mag_.size(), 0);
    for (std::size_t i = 0; i < a.mag_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.mag_.size(); ++j) {
        // Cannot overflow: (2^32-1)^2 plus a limb and a carry of at most 2^32-1 each comes to
        // 2^64-1.
        const std::uint64_t cur = out[i + j] + std::uint64_t{a.mag_[i]} * b.mag_[j] + carry;
        out[i + j] = static_cast<std::uint32_t>(cur);
        carry = cur >> 32;
      }
      // Earlier rows reached only index i - 1 + b.mag_.size(), so this limb is still zero and can
      // be assigned.
      out[i + b.mag_.size()] = static_cast<std::uint32_t>(carry);
    }
    return make(std::move(out), a.negative_ != b.negative_);
  }
  friend bool operator==(const Big& a, const Big& b) {
    return a.negative_ == b.negative_ && a.mag_ == b.mag_;
  }

 private:
  using Mag = std::vector<std::uint32_t>;
  // Drops high zero limbs and the sign of zero, the form that sign, == and compare rely on: 5 +
  // (-5) leaves one zero limb, which becomes an empty, non-negative number.
  static Big make(Mag m, bool negative) {
    while (!m.empty() && m.back() == 0) m.pop_back();
    Big b;
    b.mag_ = std::move(m);
    b.negative_ = negative && !b.mag_.empty();
    return b;
  }
  static int compare(const Mag& a, const Mag& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
      if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
  }
  static Mag add(const Mag& a, const Mag& b) {
    Mag out(std::max(a.size(), b.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::uint64_t cur = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
      out[i] = static_cast<std::uint32_t>(cur);
      carry = cur >> 32;
    }
    return out;
  }
  static Mag sub(const Mag& a, const Mag& b) {  // |a| >= |b|
    Mag out(a.size(), 0);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      std::int64_t cur = std::int64_t{a[i]} - (i < b.size() ? b[i] : 0) - borrow;
      borrow = cur < 0;
      // A negative digit borrows 2^32 from the next limb: 0 - 1 is stored as 0xFFFFFFFF with
      // borrow 1.
      if (cur < 0) cur += std::int64_t{1} << 32;
      out[i] = static_cast<std::uint32_t>(cur);
    }
    return out;
  }

  bool negative_ = false;
  Mag mag_;
};

struct BigPoint {
  Big x;
  Big y;
};

// The points scaled by one power of two that makes every coordinate an integer.
inline std::vector<BigPoint> exact_points(std::span<const double> xy) {
  int lowest = 0;
  bool any = false;
  for (const double v : xy) {
    if (v == 0) continue;
    int e;
    std::frexp(v, &e);
    // frexp gives v = m · 2^e with |m| in [0.5, 1), so v is an integer times 2^(e-53). The
    // smallest such exponent becomes the common unit.
    lowest = any ? std::min(lowest, e - 53) : e - 53;
    any = true;
  }
  const auto exact = [&](double v) {
    if (v == 0) return Big(0);
    int e;
    const double m = std::frexp(std::fabs(v), &e);
    // The shift is never negative because lowest is the minimum. For {1, 0.5} lowest is -53, and
    // the values become 2^53 and 2^52.
    return Big::shifted(static_cast<std::uint64_t>(std::ldexp(m, 53)), e - 53 - lowest, v < 0);
  };
  std::vector<BigPoint> out;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) out.push_back({exact(xy[i]), exact(xy[i + 1])});
  return out;
}

// Positive when a, b, c turn counterclockwise, 0 when collinear. The scale enters squared and
// leaves the sign alone, provided all three points come from one exact_points call.
inline int exact_orient(const BigPoint& a, const BigPoint& b, const BigPoint& c) {
  return ((a.x - c.x) * (b.y - c.y) - (a.y - c.y) * (b.x - c.x)).sign();
}

// Positive when d lies inside the circle through counterclockwise a, b, c; clockwise order flips
// the sign. For (0,0), (3,0), (3,3) and d = (1,1) the three terms are 12, 0 and 24, giving 1.
inline int exact_incircle(const BigPoint& a, const BigPoint& b, const BigPoint& c, const BigPoint& d) {
  const Big adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y;
  const Big cdx = c.x - d.x, cdy = c.y - d.y;
  const Big alift = adx * adx + ady * ady, blift = bdx * bdx + bdy * bdy;
  const Big clift = cdx * cdx + cdy * cdy;
  return (alift * (bdx * cdy - cdx * bdy) + blift * (cdx * ady - adx * cdy) +
          clift * (adx * bdy - bdx * ady))
      .sign();
}

// Twice the signed area of triangle a, b, c.
inline Big twice_area(const BigPoint& a, const BigPoint& b, const BigPoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

}  // namespace korvane::test
