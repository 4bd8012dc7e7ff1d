// Validation of a built map: every check runs, in a fixed order, and each problem found is one
// issue. The map is only read.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"
#include "core/validation/validation_options.hpp"
#include "support/cancellation.hpp"

namespace korvane::core {

// Every issue of the map, in the order the checks find them; empty when the map is valid.
// With a cancellation that says stop between two checks, the issues found so far.
std::vector<ValidationIssue> validate_map(const Map& map, const ValidationOptions& options,
                                          support::Cancellation* cancellation = nullptr);

// The refusal of a map with issues: "the map failed validation (N issues):" and a newline,
// then one line "  - {sentence}" per issue, each ending in a newline.
std::string validation_failure_text(std::span<const ValidationIssue> issues);

}  // namespace korvane::core
