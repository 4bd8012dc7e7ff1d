// A corridor's centre line: straights between its vertices, eased by circular arcs, sampled.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/geometry/point.hpp"
#include "corridors/plan/sampled_line.hpp"
#include "environment/records/corridor_error.hpp"
#include "support/result.hpp"

namespace korvane::environment {

// Lays a straight along each leg and an arc at each interior vertex, of 1.5 × min_radius
// unless the legs are too short for it (a bend under min_radius is noted), and samples the
// result in plan at equal steps of at most 5 m. Refuses a repeated point (a leg of 1e-9 m
// or less, or not a number), a line longer than 5000 km or not finite, and the geometry
// errors of its pieces.
support::Result<SampledLine, CorridorError> sample_centre_line(
    std::span<const core::Point3> vertices, double min_radius, std::vector<std::string>& notes);

}  // namespace korvane::environment
