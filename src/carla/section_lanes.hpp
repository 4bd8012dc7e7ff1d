// A road's lane section as the CARLA meshes lying across a road walk it: the record and its
// queries are core/mesh/surface_section.hpp's, under the names the mesh builders use here.
//
//   const auto section = section_lanes(map, road.id, k, options.surface);
//   if (!section) continue;                              // no lanes, or no length
//   const std::vector<double> b = boundaries(*section, s);  // lane k between b[k] and b[k + 1]
//   edge_height(*section, k, k + 1, s)                      // lane k's right edge, above the frame
//
// Not the map query core::section_lanes(map, road, k), which keeps the road's order of lanes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/mesh/surface_section.hpp"

namespace korvane::carla {

using core::boundaries;
using core::carriageway_extent;
using core::SectionLanes;
using core::SurfaceOptions;

// Section `section` (counted from 0) of the road, its lanes left to right; none when it has
// no lanes or its end cannot be had (the caller skips it).
inline std::optional<SectionLanes> section_lanes(const core::Map& map, const core::RoadId& road,
                                                 std::uint64_t section,
                                                 const SurfaceOptions& options) {
  return core::surface_section(map, road, section, options);
}

// The height above the frame of lane `lane`'s edge on boundary `edge` (lane: its left edge,
// lane + 1: its right edge) at station s: its outer or inner height as that edge is its outer
// or inner one; a lane without height knots stands at kerb_height when a sidewalk, else at 0.
inline double edge_height(const SectionLanes& section, std::size_t lane, std::size_t edge,
                          double s) {
  return core::lane_edge_height_at(section, lane, edge, s);
}

// The mean of lane `lane`'s inner and outer heights at the section's middle station; without
// height knots, kerb_height for a sidewalk and 0 otherwise.
double mean_height(const SectionLanes& section, std::size_t lane);

}  // namespace korvane::carla
