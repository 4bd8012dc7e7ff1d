/*
 * Keeps node counts as floats that saturate instead of wrapping, and words the refusal when one is
 * too high.
 */
#include "environment/land/land_node_limit.hpp"

#include <cmath>

#include "support/format.hpp"

namespace korvane::environment {

namespace {

constexpr double kSaturated = 18446744073709551616.0;  // 2^64

}  // namespace

LandError too_many_land_nodes(double nodes) {
  return LandError::message_text(support::format(
      "the land would need {} nodes, more than the limit of 16777216; use a larger cell or a "
      "smaller margin",
      nodes));
}

double point_count(double v) {
  const double c = std::ceil(v);
  // Negated so that NaN gives 0 too; fmin below would turn it into 2^64.
  if (!(c > 0)) return 0;
  return std::fmin(c, kSaturated);
}

}  // namespace korvane::environment
