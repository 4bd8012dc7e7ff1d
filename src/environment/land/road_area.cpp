/*
 * Joins a road piece's two edges into one plan ring with its bounding box, and tests points
 * against both.
 */
#include "environment/land/road_area.hpp"

#include "core/terrain/plan_bounds.hpp"

namespace korvane::environment {

RoadArea road_area(const RoadEdges& piece) {
  RoadArea area;
  area.ring.reserve(piece.left.size() + piece.right.size());
  for (const core::Point3& p : piece.left) area.ring.push_back({p.x, p.y});
  // Taken backwards so that the ring runs round the piece: left a, b and right c, d give a, b, d,
  // c.
  for (auto it = piece.right.rbegin(); it != piece.right.rend(); ++it) {
    area.ring.push_back({it->x, it->y});
  }
  core::PlanBounds box;
  for (const core::PlanPoint& p : area.ring) box.add(p.x, p.y);
  area.min_x = box.min_x;
  area.min_y = box.min_y;
  area.max_x = box.max_x;
  area.max_y = box.max_y;
  return area;
}

bool area_holds(const RoadArea& area, const core::RingIndex& ring, core::PlanPoint p) {
  // The box settles far points without asking the ring, which must be built from this area.
  return area.min_x <= p.x && p.x <= area.max_x && area.min_y <= p.y && p.y <= area.max_y &&
         ring.contains(p);
}

}  // namespace korvane::environment
