// Validation of how far every road is banked.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// The largest superelevation found at the reference line's samples must stay below 45
// degrees. Roads without superelevation, or with all-zero pieces, are not sampled.
void check_banking(const Map& map, std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
