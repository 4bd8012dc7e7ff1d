/*
 * Splits a site's breakline at the points marked as not clear and appends the remaining stretches
 * to the caller's list, which keeps what it already holds.
 */
#include "environment/land/site_breakline_runs.hpp"

#include <algorithm>
#include <cstddef>

#include "support/fault.hpp"
#include "support/format.hpp"

namespace korvane::environment {

void append_clear_runs(const SiteBreakline& line, const std::vector<bool>& clear,
                       std::vector<BreaklineSpec>& out) {
  const std::size_t n = line.line.size();
  KORVANE_ASSERT(clear.size() == n, "every point of a site breakline is marked clear or not");
  // An empty line also passes this test and returns here, so the remainders by n below never
  // divide by zero.
  if (std::all_of(clear.begin(), clear.end(), [](bool c) { return c; })) {
    out.push_back({line.kind, line.name, line.line, line.closed});
    return;
  }
  std::size_t start = 0;
  if (line.closed) {
    // A blocked point must exist here. Starting just after it keeps a run that crosses the list's
    // end whole: for flags 1, 0, 1, 1 the walk is 2, 3, 0, 1 and gives the single run 2, 3, 0.
    const auto blocked = std::find(clear.begin(), clear.end(), false);
    start = (static_cast<std::size_t>(blocked - clear.begin()) + 1) % n;
  }
  std::vector<std::vector<core::Point3>> runs;
  std::vector<core::Point3> run;
  for (std::size_t visited = 0; visited < n; ++visited) {
    const std::size_t k = (start + visited) % n;
    if (clear[k]) {
      run.push_back(line.line[k]);
    } else if (!run.empty()) {
      runs.push_back(std::move(run));
      run.clear();
    }
  }
  if (!run.empty()) runs.push_back(std::move(run));
  std::erase_if(runs, [](const std::vector<core::Point3>& r) { return r.size() < 2; });
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Short runs are already gone, so the numbers have no gaps.
    std::string name = runs.size() >= 2 ? support::format("{}/{}", line.name, i) : line.name;
    out.push_back({line.kind, std::move(name), std::move(runs[i]), false});
  }
}

}  // namespace korvane::environment
