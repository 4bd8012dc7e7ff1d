#include "core/validation/structure_checks.hpp"

namespace korvane::core {

// The structure checks are filled in with the structure stage; until then they find nothing.
void check_structures(const Map&, std::optional<double>, std::vector<ValidationIssue>&, double) {}

}  // namespace korvane::core
