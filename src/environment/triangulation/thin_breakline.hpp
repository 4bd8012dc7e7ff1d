// Thinning a breakline to points at least a metre apart in plan.
#pragma once

#include <vector>

#include "core/geometry/point.hpp"

namespace korvane::environment {

// The points kept along the line: the first; each later one at least 1 m in plan from the
// last kept; the line's last point always, in place of the last kept one when that is nearer
// than 1 m (appended when it is the only one). A closed line that kept more than three drops
// the last kept when it lies within 1 m of the first; one that kept fewer than three keeps
// all its points as given.
std::vector<core::Point3> thin_breakline(const std::vector<core::Point3>& line, bool closed);

}  // namespace korvane::environment
