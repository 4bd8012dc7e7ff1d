#include "environment/corridor/plan_interchanges.hpp"

#include "support/format.hpp"

namespace korvane::environment {

// Interchange layouts are not laid yet: a corridor with one is refused rather than planned
// without it.
support::Result<void, CorridorError> plan_interchanges(PlanContext& ctx) {
  if (ctx.spec.interchanges.empty()) return {};
  return support::fail(CorridorError::message_text(support::format(
      "{}: interchanges cannot be planned yet", ctx.spec.interchanges.front().name)));
}

}  // namespace korvane::environment
