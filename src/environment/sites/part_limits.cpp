/*
 * Computes how many vertices a closed curve gets and words the refusal of a part with too many.
 */
#include "environment/sites/part_limits.hpp"

#include <cmath>

#include "support/format.hpp"

namespace korvane::environment {

double ring_vertex_count(double length, double spacing) {
  const double quotient = std::ceil(length / spacing);
  // At 5 m, a 100 m curve gets 20 vertices, while 30 m would give 6 and gets 12.
  return quotient > 12 ? quotient : 12;
}

EnvironmentError too_large_to_lay_out(std::string_view name, double spacing) {
  return EnvironmentError::message_text(
      support::format("{}: too large to lay out at a spacing of {} m", name, spacing));
}

}  // namespace korvane::environment
