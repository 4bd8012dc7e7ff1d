#include "lanelet2_export/drawn_in_bounds.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "lanelet2_export/bound_middles.hpp"

namespace korvane::lanelet2_export {

namespace {

// Lines across whose directions' cross product is smaller than this are parallel: the road runs
// straight between them and the centre of its turn lies nowhere.
constexpr double kParallel = 1e-9;
// A sample this close to its place drawn in is left where it is.
constexpr double kUnmoved = 1e-9;  // metres

// The road's left normal where it runs along `direction`.
core::Point3 left_of(const core::Point3& direction) { return {-direction.y, direction.x, 0}; }

}  // namespace

std::optional<DrawnInLine> drawn_in_line(const core::Polyline3& samples,
                                         const core::Polyline3& centre,
                                         std::span<const core::Point3> directions,
                                         std::vector<double>* at) {
  const std::vector<core::Point3>& edge = samples.points;
  const std::vector<core::Point3>& middle = centre.points;
  const std::size_t n = edge.size();
  if (n < 2 || middle.size() != n || directions.size() != n) return std::nullopt;
  // Each sample's offset from the centre line along the line across, and how far out on its
  // side the centre of a turn beside it lies (infinite: none).
  std::vector<double> offset(n);
  std::vector<double> reach(n, std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < n; ++i) {
    offset[i] = core::plan_dot(edge[i] - middle[i], left_of(directions[i]));
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const core::Point3 across = left_of(directions[i]);
    const core::Point3 next_across = left_of(directions[i + 1]);
    const core::Point3 step = middle[i + 1] - middle[i];
    if (!(core::plan_dot(step, directions[i] + directions[i + 1]) > 0)) return std::nullopt;
    const double turn = core::plan_cross(across, next_across);
    if (std::fabs(turn) < kParallel) continue;
    // middle[i] + a * across = middle[i + 1] + b * next_across: where the two lines meet.
    const double a = core::plan_cross(step, next_across) / turn;
    const double b = core::plan_cross(step, across) / turn;
    if (a * offset[i] > 0) reach[i] = std::fmin(reach[i], std::fabs(a));
    if (b * offset[i + 1] > 0) reach[i + 1] = std::fmin(reach[i + 1], std::fabs(b));
  }
  std::vector<core::Point3> drawn;
  std::vector<double> places;
  drawn.reserve(n + 2);
  places.reserve(n + 2);
  drawn.push_back(edge.front());
  places.push_back(0);
  bool moved_any = false;
  for (std::size_t i = 0; i < n; ++i) {
    const double most = kDrawnInShare * reach[i];
    core::Point3 p = edge[i];
    if (std::fabs(offset[i]) > most + kUnmoved) {
      const double share = most / std::fabs(offset[i]);
      p = middle[i] + (edge[i] - middle[i]) * share;
      moved_any = true;
    }
    if (core::distance(p, drawn.back()) > 0) {
      drawn.push_back(p);
      places.push_back(static_cast<double>(i));
    }
  }
  if (!moved_any) return std::nullopt;
  if (core::distance(edge.back(), drawn.back()) > 0) {
    drawn.push_back(edge.back());
    places.push_back(static_cast<double>(n - 1));
  }
  if (at != nullptr) *at = std::move(places);
  DrawnInLine out;
  out.line.points = std::move(drawn);
  for (const core::Point3& p : edge) {
    out.moved = std::fmax(out.moved, plan_distance_to(p, out.line.points));
  }
  return out;
}

}  // namespace korvane::lanelet2_export
