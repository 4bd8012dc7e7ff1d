// The traffic lights and signs of a built map as placed furniture records: the lights first,
// each on its pole beside the lanes it governs, then the signs, whose posts keep their distance
// from every pole placed before them (a light is never moved by a sign).
//
//   FurnitureMeshes placed = build_furniture_meshes(map, "Town", options.surface,
//                                                   *options.furniture);
//   furniture_record_meshes(placed.lights)  -> post 0, lamps 0, post 1, lamps 1, ...
//   furniture_record_meshes(placed.signs)   -> post 0, post 1, ...
//
// Meshes are numbered from 0 in every call, each kind on its own. What cannot be anchored or
// placed is left out, with no number drawn; nothing fails.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "carla/carla_options.hpp"
#include "carla/furniture/furniture_record.hpp"
#include "core/map/map.hpp"

namespace korvane::carla {

FurnitureMeshes build_furniture_meshes(const core::Map& map, std::string_view name,
                                       const core::SurfaceOptions& options,
                                       const FurnitureSettings& furniture);

// Copies of the records' meshes in order: each record's `mesh`, then its `lamps` if any.
std::vector<core::Mesh> furniture_record_meshes(std::span<const FurnitureRecord> records);

}  // namespace korvane::carla
