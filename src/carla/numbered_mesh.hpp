// A new mesh named as every CARLA mesh is: the map's CARLA-safe name, its kind's two words and
// the kind's next number, drawn now from the build's shared numbers.
//
//   core::Mesh kerb = numbered_mesh("Town", core::MeshKind::Curb, numbers,
//                                   {core::kMaterialCurbConcrete});   // Town_Road_Curb_0
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "carla/carla_names.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::carla {

inline core::Mesh numbered_mesh(std::string_view map_name, core::MeshKind kind,
                                core::MeshNumbers& numbers, std::vector<std::uint32_t> slots) {
  return core::Mesh::make(mesh_name(map_name, kind, numbers.next(kind)), kind,
                          std::move(slots));
}

// A new white Marking mesh (slots [1]), named and numbered as above.
inline core::Mesh numbered_marking(std::string_view map_name, core::MeshNumbers& numbers) {
  return core::Mesh::new_marking(
      mesh_name(map_name, core::MeshKind::Marking, numbers.next(core::MeshKind::Marking)));
}

}  // namespace korvane::carla
