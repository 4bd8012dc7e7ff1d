// Validation of what the map says about itself: its geographic reference and sampling step.
#pragma once

#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// UTM and MGRS are undefined beyond 84 degrees of latitude; exactly 84 passes, NaN is let be.
void check_geographic_reference(const Map& map, std::vector<ValidationIssue>& issues);

// The sampling step must be positive; NaN is let be here.
void check_sampling_step(const Map& map, std::vector<ValidationIssue>& issues);

}  // namespace korvane::core
