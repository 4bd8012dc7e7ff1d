// The numbers a corridor plan is laid by, checked before anything is laid: every one
// finite, and no line of the plan longer than the point limit.
#pragma once

#include <cstdint>
#include <string_view>

#include "environment/records/corridor_error.hpp"
#include "environment/records/corridor_records.hpp"
#include "support/result.hpp"

namespace korvane::environment {

inline constexpr std::uint64_t kMostPlanLinePoints = 1'000'000;

// The end transition, elevated height, sunken depth and stretch ends under the corridor's
// name, then each lone ramp's `at` and end under the ramp's, the first failure ending it.
support::Result<void, CorridorError> check_plan_numbers(const CorridorSpec& spec);

// An interchange's `at`, `terminal` and `reach`, then its crossroad's coordinates, under
// the interchange's name.
support::Result<void, CorridorError> check_interchange_numbers(const InterchangeSpec& spec);

// The points of a line cut into max(⌈length / step⌉, least_steps) equal steps; a count too
// large to hold saturates.
std::uint64_t line_points(double length, double step, std::uint64_t least_steps);

// Refuses, under `name`, a line of more than kMostPlanLinePoints points.
support::Result<void, CorridorError> check_line_points(std::string_view name,
                                                       std::uint64_t points);

}  // namespace korvane::environment
