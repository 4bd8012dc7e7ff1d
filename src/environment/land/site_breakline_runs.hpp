// A site's breakline where it runs into a road: cut into the runs of its points that stand
// clear of the pavement.
#pragma once

#include <vector>

#include "environment/records/site_output.hpp"
#include "environment/triangulation/breakline.hpp"

namespace korvane::environment {

// Appends what is kept of the line, given which of its points are clear (one flag per point).
// An empty line or one clear throughout is kept whole. Otherwise the runs of clear points,
// walked from the first point of an open line and, round a closed one, from the point after
// its first point that is not clear; runs of fewer than two points are dropped. Several runs
// are named "{name}/{i}" in walk order, a lone one keeps the name; every run is open.
void append_clear_runs(const SiteBreakline& line, const std::vector<bool>& clear,
                       std::vector<BreaklineSpec>& out);

}  // namespace korvane::environment
