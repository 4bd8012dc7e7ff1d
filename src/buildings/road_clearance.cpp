/*
 * Samples each road, moves both outer edges outwards by the setback and lays the strip between
 * consecutive samples into a plane grid as triangles.
 */
#include "buildings/road_clearance.hpp"

#include <vector>

#include "buildings/lots.hpp"
#include "core/geometry/frames.hpp"
#include "core/map/queries.hpp"

namespace korvane::buildings {

PlaneGrid road_clearance_grid(const core::Map& map, double setback) {
  PlaneGrid grid(kPlaneGridCell);
  std::vector<core::PlanPoint> left;
  std::vector<core::PlanPoint> right;
  for (const core::Road& road : map.roads) {
    auto samples = core::road_samples(map, road.id);
    if (!samples || samples->size() < 2) continue;
    left.clear();
    right.clear();
    for (const core::CurveSample& sample : *samples) {
      const auto edges = road_edges_at(map, road, sample.station);
      // A sample that fails here adds to neither side, so left and right stay paired by index and
      // the strip runs straight between its neighbours.
      if (!edges) continue;
      auto frame = core::frame_from_tangent(sample.point, sample.tangent);
      if (!frame) continue;
      const core::Frame rolled = core::roll_frame(
          *frame, core::Poly3Profile::value_at(road.superelevation, sample.station));
      // Both edges are offsets to the left, so the right one is reduced: edges at 3.5 and -3.5
      // with a setback of 5 give 8.5 and -8.5.
      const core::Point3 l = rolled.origin + (edges->left + setback) * rolled.left;
      const core::Point3 r = rolled.origin + (edges->right - setback) * rolled.left;
      left.push_back({l.x, l.y});
      right.push_back({r.x, r.y});
    }
    for (std::size_t i = 0; i + 1 < left.size(); ++i) {
      // Four edge points need not form a convex quad on a tight bend, and the overlap test is
      // exact only for convex rings, so each piece is cut into two triangles.
      grid.insert({left[i], right[i], right[i + 1]});
      grid.insert({left[i], right[i + 1], left[i + 1]});
    }
  }
  return grid;
}

}  // namespace korvane::buildings
