// CARLA's semantic tag word of each mesh kind, as the package's props and content paths use it.
//
//   carla_tag_word(core::MeshKind::Curb)          -> "SideWalk"
//   carla_tag_word(core::MeshKind::TrafficLight)  -> "TrafficLight"
#pragma once

#include <string_view>

#include "core/mesh/mesh_kind.hpp"

namespace korvane::carla {

constexpr std::string_view carla_tag_word(core::MeshKind kind) {
  switch (kind) {
    case core::MeshKind::Road:
      return "Road";
    case core::MeshKind::Marking:
      return "RoadLine";
    case core::MeshKind::Sidewalk:
    case core::MeshKind::Curb:
    case core::MeshKind::Gutter:
      return "SideWalk";
    case core::MeshKind::Ground:
      return "Terrain";
    case core::MeshKind::Building:
      return "Building";
    case core::MeshKind::TrafficLight:
      return "TrafficLight";
    case core::MeshKind::TrafficSign:
      return "TrafficSign";
  }
  return "Terrain";
}

}  // namespace korvane::carla
