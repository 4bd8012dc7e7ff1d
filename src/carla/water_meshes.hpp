// Lakes, ponds, rivers and canals: each water land cover whose bed (the first TIN surface's
// nodes inside its outline) lies below its shore becomes one Ground mesh, its outline
// triangulated and lifted two thirds of the way from the deepest bed point to the lowest shore
// point. Still water is flat; flowing water follows its bed and takes its texture coordinates
// from the flow (flow_coordinates.hpp).
//
//   const std::vector<core::Mesh> water = build_water_meshes(map, "Town", numbers);
//   water_material_slots(options)   // {("M_Water_Flowing", river), ("M_Water_Still", lake)}
//
// A water body that cannot be drawn (no TIN surface, no bed below the shore, an outline the
// triangulator refuses or that crosses itself, no face inside it) draws no number.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "carla/carla_options.hpp"
#include "core/geometry/point.hpp"
#include "core/geometry/rings.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::carla {

enum class WaterKind : std::uint8_t { Still = 0, Flowing = 1 };

// By the exact word: "lake", "pond" still; "water", "river", "canal" flowing; others are no
// water.
std::optional<WaterKind> water_kind(std::string_view cover_kind);

// Two thirds, as the water's depth below its lowest shore is taken.
inline constexpr double kWaterDepthShare = 0.6666666666666666;

struct WaterSurface {
  std::vector<core::Point3> vertices;  // numbered in order of first use by a kept face
  std::vector<core::Triangle> triangles;  // anticlockwise seen from above
};

// The ring triangulated with its edges as constraints, the faces whose centroid lies inside it
// kept, each vertex at h + depth: h is bed_min for still water, for flowing water the lowest bed
// node within `reach` of it (bed_min when none is). None when the triangulator refuses a point,
// an edge would cross another (the outline crosses itself), or no face is kept.
std::optional<WaterSurface> triangulate_water(std::span<const core::PlanPoint> ring,
                                              WaterKind kind, double bed_min, double depth,
                                              std::span<const core::Point3> bed, double reach);

// One mesh per water cover that gets a surface, in land-cover order, slots [27] (still) or
// [28] (flowing).
std::vector<core::Mesh> build_water_meshes(const core::Map& map, std::string_view map_name,
                                           core::MeshNumbers& numbers);

// ("M_Water_Flowing", the river material) then ("M_Water_Still", the lake material).
std::array<std::pair<std::string_view, std::string>, 2> water_material_slots(
    const CarlaExportOptions& options);

}  // namespace korvane::carla
