// A viaduct carrying one stretch of a planned road.
#pragma once

#include <span>
#include <string>

#include "core/geometry/point.hpp"
#include "corridors/plan/plan_structure.hpp"

namespace korvane::environment {

// One span of the named road from max(from, 0) to min(to, the road's plan length), a
// `from` that is not a number starting at 0; form viaduct.
PlanStructure viaduct_span(const std::string& road_name, std::span<const core::Point3> points,
                           double from, double to);

}  // namespace korvane::environment
