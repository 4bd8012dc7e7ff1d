#include "environment/land/fill_area_nodes.hpp"

#include <cmath>
#include <limits>

#include "core/geometry/rings.hpp"
#include "core/geometry/spatial_grid.hpp"
#include "environment/land/land_node_limit.hpp"

namespace korvane::environment {

namespace {

// Places along one axis of the box: from lo + pitch/2 in steps of a pitch while below hi.
double axis_places(double lo, double hi, double pitch) {
  return point_count((hi - (lo + pitch / 2)) / pitch);
}

core::PlanBounds outline_box(const SiteFillArea& area) {
  core::PlanBounds box;
  for (const core::PlanPoint& p : area.outline) box.add(p.x, p.y);
  return box;
}

}  // namespace

double fill_pitch(const GroundSettings& settings) {
  // fmax takes the other operand when the spacing is not a number.
  return std::fmax(settings.spacing, 0.5 * settings.cell);
}

double fill_area_size(const SiteFillArea& area, double pitch) {
  const core::PlanBounds box = outline_box(area);
  return axis_places(box.min_x, box.max_x, pitch) * axis_places(box.min_y, box.max_y, pitch);
}

double fill_height(const SiteFillArea& area, core::PlanPoint p) {
  const std::vector<core::Point3>& profile = area.profile;
  if (profile.empty()) return area.level;
  if (profile.size() == 1) return profile[0].z;
  double best = std::numeric_limits<double>::infinity();
  double height = profile[0].z;
  for (std::size_t k = 1; k < profile.size(); ++k) {
    const core::Point3& a = profile[k - 1];
    const core::Point3& b = profile[k];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = 0;
    if (!(length2 < 1e-18)) {
      t = std::fmin(std::fmax(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0), 1.0);
    }
    const double d = std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    if (d < best) {
      best = d;
      height = a.z + (b.z - a.z) * t;
    }
  }
  return height;
}

void append_fill_nodes(const SiteFillArea& area, double pitch, const LandConstraints& c,
                       std::vector<core::Point3>& out) {
  if (area.outline.empty()) return;
  const core::PlanBounds box = outline_box(area);
  const double side_cell = 4 * pitch;
  core::SpatialGrid sides(std::isfinite(side_cell) && side_cell > 0 ? side_cell : 1.0);
  const std::size_t n = area.outline.size();
  for (std::size_t k = 0; k < n; ++k) sides.insert_segment(area.outline[k], area.outline[(k + 1) % n]);
  // The counts bound the walk where adding a pitch no longer moves a coordinate that large.
  const double rows = axis_places(box.min_y, box.max_y, pitch);
  const double columns = axis_places(box.min_x, box.max_x, pitch);
  const double clear = 0.45 * pitch;
  double row = 0;
  for (double y = box.min_y + pitch / 2; y < box.max_y && row <= rows; y += pitch, ++row) {
    double column = 0;
    for (double x = box.min_x + pitch / 2; x < box.max_x && column <= columns;
         x += pitch, ++column) {
      const core::PlanPoint p{x, y};
      if (!core::point_in_ring(p, area.outline)) continue;
      if (sides.any_within(p, clear)) continue;
      if (road_edge_within(c, p, 0.5 * pitch)) continue;
      if (in_road_area(c, p)) continue;
      if (breakline_within(c, p, clear)) continue;
      out.push_back({x, y, fill_height(area, p)});
    }
  }
}

}  // namespace korvane::environment
