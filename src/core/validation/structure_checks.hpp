// Validation of structures, the roads' structure spans, grade separations, interchanges and the
// junctions that name them, then crossings and clearances.
#pragma once

#include <optional>
#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// `clearance` is the clear height demanded under a road carried over another (absent counts
// as 0); `t` is the tolerance of stations and heights (validation passes the larger of its
// tolerance and 0.01).
void check_structures(const Map& map, std::optional<double> clearance,
                      std::vector<ValidationIssue>& issues, double t);

}  // namespace korvane::core
