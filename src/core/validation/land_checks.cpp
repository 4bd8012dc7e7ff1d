#include "core/validation/land_checks.hpp"

namespace korvane::core {

// The land checks are filled in with the environment stage that makes the land; until then
// they find nothing.

void check_surfaces_and_breaklines(const Map&, double, std::vector<ValidationIssue>&) {}

void check_land_covers(const Map&, std::vector<ValidationIssue>&) {}

void check_sites(const Map&, std::vector<ValidationIssue>&) {}

}  // namespace korvane::core
