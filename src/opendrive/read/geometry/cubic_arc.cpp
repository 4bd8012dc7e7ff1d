#include "opendrive/read/geometry/cubic_arc.hpp"

#include <algorithm>
#include <cmath>

namespace korvane::opendrive {

namespace {

constexpr std::size_t kFewestSteps = 16;
constexpr std::size_t kMostSteps = 4096;
// About this long a step of the curve, in metres.
constexpr double kStepLength = 0.5;
// Chords over which the curve's length is first guessed.
constexpr int kGuessChords = 16;
constexpr int kNewtonSteps = 50;
// A parameter is found when its length is this near the one asked for, in metres.
constexpr double kOnLength = 1e-9;

}  // namespace

CubicArc::CubicArc(const Cubic& u, const Cubic& v, double p_end) : u_(u), v_(v), p_end_(p_end) {
  lengths_.push_back(0);
  if (!(p_end > 0) || !std::isfinite(p_end)) return;
  double guess = 0;
  for (int k = 0; k < kGuessChords; ++k) {
    const double p0 = p_end * k / kGuessChords;
    const double p1 = p_end * (k + 1) / kGuessChords;
    guess += std::hypot(u.at(p1) - u.at(p0), v.at(p1) - v.at(p0));
  }
  const double wanted = std::ceil(guess / kStepLength);
  const std::size_t steps =
      !(wanted < static_cast<double>(kMostSteps))
          ? kMostSteps
          : std::max(kFewestSteps, static_cast<std::size_t>(std::fmax(wanted, 0.0)));
  step_ = p_end / static_cast<double>(steps);
  lengths_.reserve(steps + 1);
  for (std::size_t k = 0; k < steps; ++k) {
    const double from = static_cast<double>(k) * step_;
    const double to = k + 1 == steps ? p_end : static_cast<double>(k + 1) * step_;
    lengths_.push_back(lengths_.back() + length_between(from, to));
  }
}

double CubicArc::speed(double p) const { return std::hypot(u_.slope(p), v_.slope(p)); }

double CubicArc::length_between(double from, double to) const {
  return gauss_integral([this](double p) { return speed(p); }, from, to);
}

double CubicArc::length_to(double p) const {
  if (lengths_.size() < 2 || !(p > 0)) return 0;
  if (p >= p_end_) return length();
  const std::size_t steps = lengths_.size() - 1;
  const auto i = std::min(static_cast<std::size_t>(p / step_), steps - 1);
  return lengths_[i] + length_between(static_cast<double>(i) * step_, p);
}

double CubicArc::parameter_at(double ds) const {
  if (lengths_.size() < 2 || !(ds > 0)) return 0;
  if (ds >= length()) return p_end_;
  const std::size_t steps = lengths_.size() - 1;
  const auto after = std::upper_bound(lengths_.begin(), lengths_.end(), ds);
  const auto i = std::min(static_cast<std::size_t>(after - lengths_.begin()) - 1, steps - 1);
  double lo = static_cast<double>(i) * step_;
  double hi = i + 1 == steps ? p_end_ : static_cast<double>(i + 1) * step_;
  const double start = lo;
  const double wanted = ds - lengths_[i];
  const double run = lengths_[i + 1] - lengths_[i];
  double p = run > 0 ? lo + (hi - lo) * std::clamp(wanted / run, 0.0, 1.0) : lo;
  // Newton's method on the length from the step's start, kept within the step by halving
  // where a Newton step would leave what is known to hold the answer.
  for (int k = 0; k < kNewtonSteps; ++k) {
    const double miss = length_between(start, p) - wanted;
    if (std::fabs(miss) < kOnLength) break;
    (miss > 0 ? hi : lo) = p;
    double next = p - miss / speed(p);
    if (!(next > lo && next < hi)) next = lo + (hi - lo) / 2;
    if (next == p) break;
    p = next;
  }
  return p;
}

}  // namespace korvane::opendrive
