// A road's lane section as the CARLA meshes lying across a road walk it: the record and its
// queries are core/mesh/surface_section.hpp's, under the names the mesh builders use here.
//
//   const auto section = section_lanes(map, road.id, k, options.surface);
//   if (!section) continue;                              // no lanes, or no length
//   const std::vector<double> b = boundaries(*section, s);  // lane k between b[k] and b[k + 1]
//
// Not the map query core::section_lanes(map, road, k), which keeps the road's order of lanes.
#pragma once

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

}  // namespace korvane::carla
