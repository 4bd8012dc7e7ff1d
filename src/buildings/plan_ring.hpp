// Rings in plan as the building generator keeps them: points (x, y) in the map frame, not
// closed (the closing edge is implied).
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "core/geometry/rings.hpp"

namespace korvane::buildings {

using PlanRing = std::vector<core::PlanPoint>;

struct PlanBox {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  bool finite() const;
  // Inclusive on every side.
  bool meets(const PlanBox& other) const;
};

// The points' (x, y), in order.
PlanRing in_plan(std::span<const core::Point3> points);

// The least and greatest x and y; NaN coordinates take no part, and an empty ring gives
// the empty box (+inf, -inf).
PlanBox plan_box(std::span<const core::PlanPoint> ring);

// The shoelace area, positive when the ring runs anticlockwise.
double plan_signed_area(std::span<const core::PlanPoint> ring);

// Whether `point` lies inside the anticlockwise convex `ring` or within 1e-9 (as a cross
// product) of its edges: (b − a) × (point − a) ≥ −1e-9 for every edge a → b.
bool inside_convex(std::span<const core::PlanPoint> ring, core::PlanPoint point);

}  // namespace korvane::buildings
