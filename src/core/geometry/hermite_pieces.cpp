#include "core/geometry/hermite_pieces.hpp"

#include <cmath>

namespace korvane::core {

namespace {

// A piece is checked at k/8 of its parameters, k = 1 … 7.
constexpr int kChecks = 8;
// Halvings of one stretch at most: past that its parameters no longer part.
constexpr int kDeepest = 40;

// The cubic in the measure from a's to b's that meets both values and slopes.
Poly3Piece hermite(const MeasuredValue& a, const MeasuredValue& b) {
  const double h = b.measure - a.measure;
  if (!(h > 0)) return {a.measure, a.value, 0, 0, 0};
  const double chord = (b.value - a.value) / h;
  const auto slope = [chord](const MeasuredValue& m) {
    const double s = m.value_rate / m.measure_rate;
    return m.measure_rate > 0 && std::isfinite(s) ? s : chord;
  };
  const double m0 = slope(a);
  const double m1 = slope(b);
  return {a.measure, a.value, m0, (3 * chord - 2 * m0 - m1) / h,
          (m0 + m1 - 2 * chord) / (h * h)};
}

}  // namespace

std::vector<HermitePiece> hermite_pieces(const MeasuredValueAt& at, double from, double to,
                                         double tolerance, std::size_t most) {
  struct Stretch {
    double from = 0;
    double to = 0;
    MeasuredValue start;
    MeasuredValue end;
    int depth = 0;
  };
  std::vector<HermitePiece> out;
  // Stretches still to fit, the next one last: the pieces come out in order.
  std::vector<Stretch> waiting{{from, to, at(from), at(to), 0}};
  while (!waiting.empty()) {
    const Stretch s = waiting.back();
    waiting.pop_back();
    const Poly3Piece cubic = hermite(s.start, s.end);
    // Every stretch waiting makes one piece at least: a cut makes one more.
    if (s.depth < kDeepest && out.size() + waiting.size() + 2 <= most) {
      double worst = 0;
      for (int k = 1; k < kChecks; ++k) {
        const MeasuredValue m = at(s.from + (s.to - s.from) * k / kChecks);
        worst = std::fmax(worst, std::fabs(cubic.at(m.measure) - m.value));
      }
      if (worst > tolerance) {
        const double middle = s.from + (s.to - s.from) / 2;
        const MeasuredValue m = at(middle);
        waiting.push_back({middle, s.to, m, s.end, s.depth + 1});
        waiting.push_back({s.from, middle, s.start, m, s.depth + 1});
        continue;
      }
    }
    out.push_back({s.from, s.to, cubic});
  }
  return out;
}

}  // namespace korvane::core
