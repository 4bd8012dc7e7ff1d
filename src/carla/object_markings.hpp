// The paint of the map's stop lines and crosswalks, a white Marking mesh each: a stop line as a
// band 0.45 m deep across the lanes it spans on the side its first lane's traffic arrives from
// (clamped to the road); a crosswalk as stripes 0.5 m wide with 0.5 m gaps running along the
// road, across the carriageway and centred on it.
//
//   build_object_markings(map, "Town", options.surface, numbers, meshes);
//
// An object that cannot be placed (no lane, a lane or road not on the map, a projection off the
// road, no section, carriageway or frame) is skipped and draws no number; a crosswalk too narrow
// for a stripe draws its number but leaves no mesh.
#pragma once

#include <string_view>
#include <vector>

#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"
#include "core/mesh/surface_options.hpp"

namespace korvane::carla {

inline constexpr double kStopLineDepth = 0.45;  // metres along the road
inline constexpr double kStripeWidth = 0.5;     // a crosswalk's stripes and the gaps between

// Reads marking_lift of the options only.
void build_object_markings(const core::Map& map, std::string_view map_name,
                           const core::SurfaceOptions& options, core::MeshNumbers& numbers,
                           std::vector<core::Mesh>& meshes);

}  // namespace korvane::carla
