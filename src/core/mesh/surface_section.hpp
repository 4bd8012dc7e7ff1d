// One lane section of a road as the surface meshes walk it, and the heights of its lane
// edges above the road surface that the vertical faces between lanes are built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/map/map.hpp"

namespace korvane::core {

inline constexpr double kDefaultKerbHeight = 0.15;

// Lane position p lies between boundary p (its left edge) and boundary p + 1 (its right edge).
struct SurfaceSection {
  // Left to right: the left lanes by descending ordinal (outermost first), then the right
  // lanes by ascending ordinal. The map must outlive the section.
  std::vector<const Lane*> lanes;
  double kerb_height = kDefaultKerbHeight;  // a sidewalk without height knots stands this high
};

// The lanes of section `section` (counted from 0) of the road, left to right.
SurfaceSection surface_section(const Map& map, const RoadId& road, std::uint64_t section,
                               double kerb_height = kDefaultKerbHeight);

// The height at station s of lane `lane`'s edge on boundary `boundary` (lane or lane + 1).
double lane_edge_height_at(const SurfaceSection& section, std::size_t lane, std::size_t boundary,
                           double s);

// end = 0: the left edge of lane `first`; otherwise the right edge of lane `last`.
double section_outer_edge_height_at(const SurfaceSection& section, std::size_t first,
                                    std::size_t last, int end, double s);

// The road surface itself: 0 at every station.
inline double road_level_height_at(double) { return 0.0; }

}  // namespace korvane::core
