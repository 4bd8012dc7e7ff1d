// A traffic light's signal mast in the pole's own frame (origin at the foot, x towards the
// governed traffic, y to its left, z up): the pole, a stub out to the heads' line when the
// reference lies ahead of or behind the pole, the mast arm, and over each governed lane a
// hanger and a six-quad housing; the lamp discs, 12-sided and facing +x, in a second mesh with
// the same number.
//
//   auto light = light_meshes(map, object, *anchor, *pole, options.surface, furniture,
//                             "Town", numbers);
//   light->post.name    -> "Town_TrafficLight_Post_0"   slots [12 steel, 13 housing]
//   light->lamps.name   -> "Town_TrafficLight_Lamps_0"  slots [14 red, 15 amber, 16 green]
//
// A light with no bulbs, no head height and a point 5 m above the foot: the head spans z 5.0
// to 6.05 with lamps at 5.825 (red), 5.525 and 5.225 (green), the arm at 6.17, the pole's top
// at 6.59.
#pragma once

#include <optional>
#include <string_view>

#include "carla/carla_options.hpp"
#include "carla/furniture/furniture_anchor.hpp"
#include "core/geometry/point.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::carla {

struct LightMeshes {
  core::Mesh post;   // pole, stub, arm, hangers, housings
  core::Mesh lamps;  // one disc per lamp
  double arm_length = 0;                  // |reach| + arm_overhang
  std::optional<core::Point3> stop_line;  // midpoint of the light's stop line, map frame
};

// A map point in the frame of a pole standing at `foot` facing `heading`.
core::Point3 pole_local(const core::Point3& foot, double heading, const core::Point3& point);

// None (and no number drawn) when no lane section holds the anchor's station, the road frame
// there cannot be had, or none of the anchor's lanes lies in that section.
std::optional<LightMeshes> light_meshes(const core::Map& map, const core::MapObject& light,
                                        const FurnitureAnchor& anchor,
                                        const PolePlacement& pole,
                                        const core::SurfaceOptions& options,
                                        const FurnitureSettings& furniture,
                                        std::string_view name, core::MeshNumbers& numbers);

// The stop line the light's rules give it (light_rule_stop_lines: the first pair serving one
// of the light's own lanes, else the first pair), as its object's reference point.
std::optional<core::Point3> light_stop_line(const core::Map& map, const core::MapObject& light);

}  // namespace korvane::carla
