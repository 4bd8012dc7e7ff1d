/*
 * Thins a breakline in one greedy pass, measuring from the last kept point, then settles the ends.
 */
#include "environment/triangulation/thin_breakline.hpp"

namespace korvane::environment {

namespace {
constexpr double kSpacing = 1.0;  // metres in plan
}  // namespace

std::vector<core::Point3> thin_breakline(const std::vector<core::Point3>& line, bool closed) {
  if (line.empty()) return {};
  std::vector<core::Point3> kept{line.front()};
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (core::plan_distance(kept.back(), line[i]) >= kSpacing) {
      kept.push_back(line[i]);
    } else if (i + 1 == line.size()) {
      if (kept.size() == 1) {
        kept.push_back(line[i]);
      } else {
        // Stations 0, 0.6, 1.2 and 1.5 on a straight line keep 0 and 1.2, then 1.5 replaces 1.2.
        kept.back() = line[i];
      }
    }
  }
  if (closed) {
    if (kept.size() < 3) return line;
    // More than three are required so that a ring never falls below three points.
    if (kept.size() > 3 && core::plan_distance(kept.back(), kept.front()) < kSpacing) kept.pop_back();
  }
  return kept;
}

}  // namespace korvane::environment
