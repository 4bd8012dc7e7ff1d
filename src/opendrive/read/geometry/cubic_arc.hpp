// The cubics of the plan view, and a paramPoly3's curve measured by its arc length: a station
// on a paramPoly3 lies at the parameter whose length along the curve from the piece's start
// is the station's distance from it, where every reader of the file puts it.
//
//   const CubicArc arc({0, 50, 50, 0}, {0, 0, 0, 0}, 1);   // u = 50p + 50p², v = 0
//   arc.length()            -> 100
//   arc.parameter_at(50)    -> 0.618…  (u = 50 there)
//   arc.length_to(0.5)      -> 37.5
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace korvane::opendrive {

// a + b·u + c·u² + d·u³.
struct Cubic {
  double a = 0;
  double b = 0;
  double c = 0;
  double d = 0;

  double at(double u) const { return a + u * (b + u * (c + u * d)); }
  double slope(double u) const { return b + u * (2 * c + 3 * u * d); }
};

// Gauss–Legendre nodes and weights on [-1, 1], five points.
inline constexpr std::array<double, 5> kGaussNodes = {-0.9061798459386640, -0.5384693101056831,
                                                      0, 0.5384693101056831,
                                                      0.9061798459386640};
inline constexpr std::array<double, 5> kGaussWeights = {0.2369268850561891, 0.4786286704993665,
                                                        0.5688888888888889, 0.4786286704993665,
                                                        0.2369268850561891};

// ∫ f from a to b by the five-point rule.
template <class F>
double gauss_integral(const F& f, double a, double b) {
  const double half = (b - a) / 2;
  const double mid = (a + b) / 2;
  double sum = 0;
  for (std::size_t i = 0; i < kGaussNodes.size(); ++i) {
    sum += kGaussWeights[i] * f(mid + half * kGaussNodes[i]);
  }
  return sum * half;
}

// The curve (u(p), v(p)) for p from 0 to p_end, its length summed over equal steps of p
// (a step every half metre or so, at least 16 and at most 4096), so that the parameter at a
// length is found by bisection among the steps and Newton's method within one, to 1e-9 m.
class CubicArc {
 public:
  CubicArc() = default;
  CubicArc(const Cubic& u, const Cubic& v, double p_end);

  // The whole curve's length.
  double length() const { return lengths_.empty() ? 0 : lengths_.back(); }
  // The length from p = 0 to p, p held to [0, p_end].
  double length_to(double p) const;
  // The parameter at the length `ds` from the start, held to [0, p_end].
  double parameter_at(double ds) const;
  // |(u'(p), v'(p))|: length per unit of the parameter.
  double speed(double p) const;

 private:
  // The length from p = from to p = to, by the five-point rule: within one step.
  double length_between(double from, double to) const;

  Cubic u_;
  Cubic v_;
  double p_end_ = 0;
  double step_ = 0;              // the parameter per step
  std::vector<double> lengths_;  // the length to the end of each step, from 0 at p = 0
};

}  // namespace korvane::opendrive
