#include "corridors/ramps/plan_crossing.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/geometry/spatial_grid.hpp"
#include "support/fault.hpp"

namespace korvane::environment {

using core::Point3;

namespace {

// Ramp vertices lie at most 5 m apart.
constexpr double kCell = 10.0;
constexpr double kParallel = 1e-12;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Segment i of a against segment j of b: the parameters of their crossing, or nothing.
std::optional<std::pair<double, double>> segments_cross(std::span<const Point3> a, std::size_t i,
                                                        std::span<const Point3> b, std::size_t j) {
  const double dax = a[i + 1].x - a[i].x, day = a[i + 1].y - a[i].y;
  const double dbx = b[j + 1].x - b[j].x, dby = b[j + 1].y - b[j].y;
  const double den = cross(dax, day, dbx, dby);
  if (std::fabs(den) < kParallel) return std::nullopt;
  const double wx = b[j].x - a[i].x, wy = b[j].y - a[i].y;
  const double t = cross(wx, wy, dbx, dby) / den;
  const double u = cross(wx, wy, dax, day) / den;
  if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return std::pair{t, u};
  return std::nullopt;
}

struct Box {
  double x0, y0, x1, y1;
};

Box box_of(const Point3& p, const Point3& q) {
  return {std::fmin(p.x, q.x), std::fmin(p.y, q.y), std::fmax(p.x, q.x), std::fmax(p.y, q.y)};
}

}  // namespace

std::vector<double> plan_stations(std::span<const Point3> points) {
  std::vector<double> stations;
  stations.reserve(points.size());
  double total = 0;
  for (std::size_t k = 0; k < points.size(); ++k) {
    if (k > 0) total += core::plan_distance(points[k - 1], points[k]);
    stations.push_back(total);
  }
  return stations;
}

std::optional<PlanCrossing> first_plan_crossing(std::span<const Point3> a,
                                                std::span<const Point3> b) {
  if (a.size() < 2 || b.size() < 2) return std::nullopt;
  KORVANE_ASSERT(b.size() < std::numeric_limits<std::uint32_t>::max(),
                 "a polyline has fewer than 2^32 vertices");
  // b's segments by the cells their boxes cover. A segment with a coordinate that is not
  // finite is left out: its crossing parameters are never numbers.
  core::CellGrid<std::uint32_t> grid(kCell);
  for (std::size_t j = 0; j + 1 < b.size(); ++j) {
    const Box box = box_of(b[j], b[j + 1]);
    grid.insert(static_cast<std::uint32_t>(j), box.x0, box.y0, box.x1, box.y1);
  }
  const std::vector<double> sa = plan_stations(a);
  const std::vector<double> sb = plan_stations(b);
  for (std::size_t i = 0; i + 1 < a.size(); ++i) {
    // Widened so that a crossing found at the very ends of both segments is not missed.
    const Box box = box_of(a[i], a[i + 1]);
    const double pad =
        1e-6 + 1e-9 * std::fmax(std::fmax(std::fabs(box.x0), std::fabs(box.x1)),
                                std::fmax(std::fabs(box.y0), std::fabs(box.y1)));
    const core::CellRange cells = core::grid_cell_range(box.x0 - pad, box.y0 - pad,
                                                        box.x1 + pad, box.y1 + pad, grid.cell());
    std::optional<std::size_t> first;
    std::pair<double, double> at;
    grid.visit(cells, [&](std::uint32_t j) {
      if (first && j >= *first) return;
      if (const auto tu = segments_cross(a, i, b, j)) {
        first = j;
        at = *tu;
      }
    });
    if (first) {
      const std::size_t j = *first;
      return PlanCrossing{sa[i] + at.first * (sa[i + 1] - sa[i]),
                          sb[j] + at.second * (sb[j + 1] - sb[j])};
    }
  }
  return std::nullopt;
}

}  // namespace korvane::environment
