// Stations along 3-D polylines in plan, and the first place two of them cross.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::environment {

// The running plan length at each vertex, from 0 at the first; z plays no part.
std::vector<double> plan_stations(std::span<const core::Point3> points);

struct PlanCrossing {
  double station_a = 0;
  double station_b = 0;

  friend bool operator==(const PlanCrossing&, const PlanCrossing&) = default;
};

// The first crossing in plan taking a's segments in order and, within one, b's in order;
// bounds are included (a shared vertex crosses), parallel and degenerate segments never
// cross. Nothing for a polyline of fewer than two vertices.
std::optional<PlanCrossing> first_plan_crossing(std::span<const core::Point3> a,
                                                std::span<const core::Point3> b);

}  // namespace korvane::environment
