/*
 * Checks numbers one at a time and returns the first failure as a message that names the corridor,
 * ramp or interchange it belongs to. The same file counts the points a line needs and holds that
 * count to the limit. Counting and refusing are separate steps, so a caller can test the count
 * before it makes any points.
 */
#include "corridors/plan/plan_limits.hpp"

#include <algorithm>
#include <cmath>

#include "core/geometry/count.hpp"
#include "support/format.hpp"

namespace korvane::environment {

using support::format;

namespace {

// Both infinities and not-a-number are refused; sign and size are not looked at, so a negative
// value passes.
support::Result<void, CorridorError> finite(std::string_view name, std::string_view what,
                                            double value) {
  if (std::isfinite(value)) return {};
  return support::fail(CorridorError::message_text(
      format("{}: {} must be a finite number, not {}", name, what, value)));
}

// Both ends of a stretch are reported under the same wording, and an empty list passes.
support::Result<void, CorridorError> finite_stretches(std::string_view name,
                                                      std::string_view what,
                                                      const std::vector<Stretch>& stretches) {
  for (const Stretch& stretch : stretches) {
    for (const double end : {stretch.from, stretch.to}) {
      if (auto ok = finite(name, what, end); !ok) return ok;
    }
  }
  return {};
}

support::Result<void, CorridorError> finite_point(std::string_view name, const core::Point3& p) {
  if (core::is_finite(p)) return {};
  return support::fail(
      CorridorError::message_text(format("{}: a coordinate was not finite", name)));
}

}  // namespace

support::Result<void, CorridorError> check_plan_numbers(const CorridorSpec& spec) {
  const std::string_view name = spec.name;
  // The end transition is optional, and an absent one has nothing to check.
  if (spec.end_transition) {
    if (auto ok = finite(name, "end_transition", *spec.end_transition); !ok) return ok;
  }
  if (auto ok = finite(name, "elevated_height", spec.elevated_height); !ok) return ok;
  if (auto ok = finite(name, "sunken_depth", spec.sunken_depth); !ok) return ok;
  if (auto ok = finite_stretches(name, "an elevated stretch's end", spec.elevated); !ok) {
    return ok;
  }
  if (auto ok = finite_stretches(name, "a sunken stretch's end", spec.sunken); !ok) return ok;
  // From here the message carries the ramp's own name instead of the corridor's, so the reader can
  // tell which ramp is meant.
  for (const RampSpec& ramp : spec.ramps) {
    if (auto ok = finite(ramp.name, "at", ramp.at); !ok) return ok;
    if (auto ok = finite_point(ramp.name, ramp.end); !ok) return ok;
  }
  return {};
}

support::Result<void, CorridorError> check_interchange_numbers(const InterchangeSpec& spec) {
  const std::string_view name = spec.name;
  if (auto ok = finite(name, "at", spec.at); !ok) return ok;
  if (auto ok = finite(name, "terminal", spec.terminal); !ok) return ok;
  if (auto ok = finite(name, "reach", spec.reach); !ok) return ok;
  for (const core::Point3& p : spec.crossroad) {
    if (auto ok = finite_point(name, p); !ok) return ok;
  }
  return {};
}

std::uint64_t line_points(double length, double step, std::uint64_t least_steps) {
  // Rounding up keeps every step at or below the one asked for: a length of 101 at step 5 gives
  // 20.2, hence 21 steps and 22 points. A length of 3 with at least 2 steps gives 2 steps and 3
  // points, since a line has one point more than it has steps.
  const std::uint64_t steps = std::max(core::to_count(std::ceil(length / step)), least_steps);
  return core::plus_one(steps);
}

support::Result<void, CorridorError> check_line_points(std::string_view name,
                                                       std::uint64_t points) {
  // The limit itself is allowed: 1,000,000 points pass and 1,000,001 are refused. A saturated
  // count is far above it and is refused too.
  if (points <= kMostPlanLinePoints) return {};
  return support::fail(CorridorError::message_text(
      format("{}: a line of the plan would need {} points, more than the limit of {}", name,
             points, kMostPlanLinePoints)));
}

}  // namespace korvane::environment
