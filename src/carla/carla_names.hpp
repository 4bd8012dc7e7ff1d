// The map's name as CARLA can use it, and the names of the meshes made from it.
//
//   carla_safe_name("Town 01")                        -> "Town_01"
//   carla_safe_name("3rd Street!")                    -> "M3rd_Street"
//   mesh_name("Town", core::MeshKind::Marking, 3)     -> "Town_Road_Marking_3"
//   mesh_name("Town", core::MeshKind::Ground, 0)      -> "Town_Terrain_Ground_0"
//   mesh_kind_label(core::MeshKind::Curb)            -> CarlaLabel::Sidewalks
//
// What CARLA makes of a name is carla/carla_classes.hpp's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "carla/carla_classes.hpp"
#include "core/mesh/mesh_kind.hpp"

namespace korvane::carla {

// Every character (Unicode scalar value; a byte that is not UTF-8 counts as one) other than
// an ASCII letter or digit becomes "_"; leading and trailing "_" go; "Map" when nothing is
// left; "M" in front of a leading digit.
std::string carla_safe_name(std::string_view name);

// "{prefix}_{class word}_{part word}_{number}", the prefix the map's CARLA-safe name.
std::string mesh_name(std::string_view prefix, core::MeshKind kind, std::uint64_t number);

// The label a mesh of that kind is meant to carry. carla_class_of of its mesh_name agrees for
// the surface kinds (when the map's name holds no word CARLA looks for); a Building mesh in the
// map falls to Terrain, and lights and signs go to props, never into the map.
constexpr CarlaLabel mesh_kind_label(core::MeshKind kind) {
  switch (kind) {
    case core::MeshKind::Road:
      return CarlaLabel::Roads;
    case core::MeshKind::Marking:
      return CarlaLabel::RoadLines;
    case core::MeshKind::Sidewalk:
    case core::MeshKind::Curb:
    case core::MeshKind::Gutter:
      return CarlaLabel::Sidewalks;
    case core::MeshKind::Ground:
      return CarlaLabel::Terrain;
    case core::MeshKind::Building:
      return CarlaLabel::Buildings;
    case core::MeshKind::TrafficLight:
      return CarlaLabel::TrafficLight;
    case core::MeshKind::TrafficSign:
      return CarlaLabel::TrafficSigns;
  }
  return CarlaLabel::None;
}

}  // namespace korvane::carla
