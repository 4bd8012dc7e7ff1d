#include "corridors/ramps/stack_site.hpp"

#include <cmath>
#include <numbers>

namespace korvane::environment {

namespace {

constexpr double kRampWidth = 5.25;       // w
constexpr double kRampLaneOffset = 2.25;  // from a ramp's inner edge to its lane's centre line
constexpr double kRampRadius = 60.0;      // inner edge of the ramp standard's tightest curve
constexpr double kBeyondEdge = 10.5;      // of a flyover's centre line past an outer edge
constexpr double kRunOutExtra = 130.0;

}  // namespace

StackMeasures stack_measures(const DesignStandard& standard, double edge) {
  constexpr double kRoot2 = std::numbers::sqrt2;
  const double a = kRampWidth + 3;
  StackMeasures m;
  m.run_out =
      std::fmax(standard.deceleration, standard.acceleration) + standard.taper + kRunOutExtra;
  m.radius = std::fmax((edge + kBeyondEdge + a / kRoot2) / (1 - 1 / kRoot2),
                       kRampRadius - kRampLaneOffset);
  m.c8 = (a + m.radius) / kRoot2;
  m.d = m.radius - m.c8;
  m.e2 = kRampWidth + m.d + 3;
  m.r2 = kRampLaneOffset + kRampRadius;
  return m;
}

}  // namespace korvane::environment
