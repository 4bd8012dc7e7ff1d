#include "corridors/ramps/viaduct_span.hpp"

#include <cmath>

namespace korvane::environment {

PlanStructure viaduct_span(const std::string& road_name, std::span<const core::Point3> points,
                           double from, double to) {
  double length = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    length += core::plan_distance(points[k - 1], points[k]);
  }
  // fmax and fmin pass over a NaN operand: a NaN `from` starts at 0, a NaN length keeps `to`.
  return PlanStructure{{PlanSpan{road_name, std::fmax(from, 0.0), std::fmin(to, length)}},
                       core::BridgeForm::Viaduct};
}

}  // namespace korvane::environment
