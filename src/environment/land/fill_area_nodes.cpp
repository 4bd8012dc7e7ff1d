#include "environment/land/fill_area_nodes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "core/geometry/index_grid.hpp"
#include "core/geometry/ring_index.hpp"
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

// The plan distance from p to the segment from a to b and the height at the point of it nearest
// p (the parameter limited to [0, 1], 0 on a segment shorter than 1e-9 m).
struct SegmentFit {
  double distance = 0;
  double height = 0;
};

SegmentFit fit_segment(const core::Point3& a, const core::Point3& b, core::PlanPoint p) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = 0;
  if (!(length2 < 1e-18)) {
    t = std::fmin(std::fmax(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0), 1.0);
  }
  return {std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)), a.z + (b.z - a.z) * t};
}

// Profiles at most this long are scanned whole.
constexpr std::size_t kScannedProfile = 32;
// A segment found nearer than a search square's half-side by this much is nearer than every
// segment outside the square, whatever the rounding of their distances.
constexpr double kSearchSlack = 1e-6;

// fill_height for many points of one area: the profile's segments filed by the cells of their
// boxes, so that a point meets the segments near it, searched in widening squares. Gives
// fill_height's answer: the first of the equally nearest segments.
class ProfileHeights {
 public:
  ProfileHeights(const SiteFillArea& area, double cell) : area_(&area), segments_(cell) {
    const std::vector<core::Point3>& profile = area.profile;
    indexed_ = profile.size() > kScannedProfile &&
               std::all_of(profile.begin(), profile.end(),
                           [](const core::Point3& q) { return core::is_finite(q); });
    if (!indexed_) return;
    for (std::size_t k = 1; k < profile.size(); ++k) {
      const core::Point3& a = profile[k - 1];
      const core::Point3& b = profile[k];
      segments_.insert_box(static_cast<std::uint32_t>(k), std::fmin(a.x, b.x), std::fmin(a.y, b.y),
                           std::fmax(a.x, b.x), std::fmax(a.y, b.y));
      box_.add(a.x, a.y);
      box_.add(b.x, b.y);
    }
  }

  double at(core::PlanPoint p) const {
    if (!indexed_ || !std::isfinite(p.x) || !std::isfinite(p.y)) return fill_height(*area_, p);
    const std::vector<core::Point3>& profile = area_->profile;
    std::uint32_t best_k = 0;
    SegmentFit best{std::numeric_limits<double>::infinity(), profile[0].z};
    for (double r = segments_.cell();; r *= 2) {
      segments_.visit(segments_.cells(p.x - r, p.y - r, p.x + r, p.y + r), [&](std::uint32_t k) {
        const SegmentFit fit = fit_segment(profile[k - 1], profile[k], p);
        if (fit.distance < best.distance || (fit.distance == best.distance && k < best_k)) {
          best = fit;
          best_k = k;
        }
      });
      const bool whole = p.x - r <= box_.min_x && box_.max_x <= p.x + r &&
                         p.y - r <= box_.min_y && box_.max_y <= p.y + r;
      if (whole || best.distance + kSearchSlack < r) return best.height;
    }
  }

 private:
  const SiteFillArea* area_;
  core::IndexGrid segments_;  // segment k joins profile points k − 1 and k
  core::PlanBounds box_;
  bool indexed_ = false;
};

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
    const SegmentFit fit = fit_segment(profile[k - 1], profile[k], p);
    if (fit.distance < best) {
      best = fit.distance;
      height = fit.height;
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
  const core::RingIndex outline(std::span<const core::PlanPoint>(area.outline));
  const ProfileHeights heights(area, side_cell > 0 && std::isfinite(side_cell) ? side_cell : 1.0);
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
      if (!outline.contains(p)) continue;
      if (sides.any_within(p, clear)) continue;
      if (road_edge_within(c, p, 0.5 * pitch)) continue;
      if (in_road_area(c, p)) continue;
      if (breakline_within(c, p, clear)) continue;
      out.push_back({x, y, heights.at(p)});
    }
  }
}

}  // namespace korvane::environment
