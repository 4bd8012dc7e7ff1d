#include "environment/land/ground_model.hpp"

#include <cmath>
#include <limits>
#include <numbers>

#include "core/geometry/spatial_grid.hpp"

namespace korvane::environment {

namespace {

// The plan distance from p to the crest: its one point, or the nearest of its segments; a
// distance that is not a number never replaces the running least one.
double crest_distance(const std::vector<core::PlanPoint>& crest, core::PlanPoint p) {
  if (crest.empty()) return std::numeric_limits<double>::infinity();
  if (crest.size() == 1) return std::hypot(p.x - crest[0].x, p.y - crest[0].y);
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t k = 1; k < crest.size(); ++k) {
    const double d = core::segment_distance(p, {crest[k - 1], crest[k]});
    if (d < best) best = d;
  }
  return best;
}

}  // namespace

double ground_height_at(const GroundModel& ground, double x, double y) {
  const double base = ground.grid ? core::HeightGrid::height_at(*ground.grid, x, y) : 0.0;
  double swell = -0.0;
  for (const SiteSwell& s : ground.swells) {
    const double d = crest_distance(s.crest, {x, y});
    if (!(d < s.reach)) continue;
    const double c = std::cos(std::numbers::pi / 2 * d / s.reach);
    swell += s.height * c * c;
  }
  return base + swell;
}

}  // namespace korvane::environment
