#include "core/mesh/surface_section.hpp"

#include <algorithm>

#include "core/map/queries.hpp"
#include "support/fault.hpp"

namespace korvane::core {

namespace {

// A lane without height knots lies on the surface, but a sidewalk stands at kerb height.
double edge_height(const SurfaceSection& section, std::size_t lane, bool left_edge, double s) {
  KORVANE_ASSERT(lane < section.lanes.size(), "a lane position lies within its section");
  const Lane& l = *section.lanes[lane];
  if (l.height.knots.empty()) {
    return l.lane_type == LaneType::Sidewalk ? section.kerb_height : 0.0;
  }
  const EdgeHeights h = edge_heights(l, s);
  return left_edge ? h.left : h.right;
}

}  // namespace

SurfaceSection surface_section(const Map& map, const RoadId& road, std::uint64_t section,
                               double kerb_height) {
  SurfaceSection out;
  out.lanes = section_lanes(map, road, section);
  out.kerb_height = kerb_height;
  std::stable_sort(out.lanes.begin(), out.lanes.end(), [](const Lane* a, const Lane* b) {
    if (a->side != b->side) return a->side == Side::Left;
    return a->side == Side::Left ? a->ordinal > b->ordinal : a->ordinal < b->ordinal;
  });
  return out;
}

double lane_edge_height_at(const SurfaceSection& section, std::size_t lane, std::size_t boundary,
                           double s) {
  KORVANE_ASSERT(boundary == lane || boundary == lane + 1, "a lane's edge lies on its boundary");
  return edge_height(section, lane, boundary == lane, s);
}

double section_outer_edge_height_at(const SurfaceSection& section, std::size_t first,
                                    std::size_t last, int end, double s) {
  return end == 0 ? edge_height(section, first, true, s) : edge_height(section, last, false, s);
}

}  // namespace korvane::core
