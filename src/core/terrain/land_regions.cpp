#include "core/terrain/land_regions.hpp"

namespace korvane::core {

std::vector<LandRegion> build_land_regions(std::span<const std::vector<PlanPoint>> rings) {
  std::vector<LandRegion> out;
  out.reserve(rings.size());
  for (const std::vector<PlanPoint>& ring : rings) {
    LandRegion region;
    region.ring = ring;
    for (const PlanPoint& p : ring) region.bounds.add(p.x, p.y);
    out.push_back(region);
  }
  return out;
}

std::optional<std::size_t> region_containing_point(std::span<const LandRegion> regions,
                                                   double x, double y) {
  for (std::size_t k = 0; k < regions.size(); ++k) {
    const LandRegion& region = regions[k];
    if (region.bounds.contains(x, y) && point_in_ring(PlanPoint{x, y}, region.ring)) return k;
  }
  return std::nullopt;
}

}  // namespace korvane::core
