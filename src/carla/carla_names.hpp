// The map's name as CARLA can use it, and the names of the meshes made from it.
//
//   carla_safe_name("Town 01")                        -> "Town_01"
//   carla_safe_name("3rd Street!")                    -> "M3rd_Street"
//   mesh_name("Town", core::MeshKind::Marking, 3)     -> "Town_Road_Marking_3"
//   mesh_name("Town", core::MeshKind::Ground, 0)      -> "Town_Terrain_Ground_0"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/mesh/mesh_kind.hpp"

namespace korvane::carla {

// Every character (Unicode scalar value; a byte that is not UTF-8 counts as one) other than
// an ASCII letter or digit becomes "_"; leading and trailing "_" go; "Map" when nothing is
// left; "M" in front of a leading digit.
std::string carla_safe_name(std::string_view name);

// "{prefix}_{class word}_{part word}_{number}", the prefix the map's CARLA-safe name.
std::string mesh_name(std::string_view prefix, core::MeshKind kind, std::uint64_t number);

}  // namespace korvane::carla
