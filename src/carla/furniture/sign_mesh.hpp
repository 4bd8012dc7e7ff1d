// A traffic sign's post and plate in the pole's own frame (origin at the foot, x towards the
// governed traffic, z up). The post stands `sign_setback` upstream of the sign's station; the
// plate's centre is the reference point's height above the foot, at least `plate_size`; the
// plate's front, in the kind's colour, faces +x, its back and rim are steel.
//
//   Stop        octagon                 slots [12, 17 red]
//   GiveWay     triangle pointing down  slots [12, 18 white]
//   SpeedLimit  24-gon                  slots [12, 18 white]
//   Unknown     square                  slots [12, 19 blue]
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "carla/carla_options.hpp"
#include "carla/furniture/furniture_anchor.hpp"
#include "carla/furniture/sign_codes.hpp"
#include "core/map/map.hpp"
#include "core/mesh/mesh.hpp"
#include "core/mesh/mesh_numbers.hpp"

namespace korvane::carla {

// A plate's outline as (y, z) points round its centre, anticlockwise seen from the front, and
// the material row of its front.
struct PlateOutline {
  std::vector<std::pair<double, double>> points;
  std::uint32_t row = 0;
};

PlateOutline plate_outline(SignKind kind, double plate_size);

struct SignMeshes {
  SignReading sign;
  FurnitureAnchor anchor;
  PolePlacement pole;
  core::Mesh mesh;  // post and plate
};

// None (and no number drawn) when the sign has no anchor or no placement, or is no sign.
std::optional<SignMeshes> sign_meshes(const core::Map& map, const core::MapObject& sign,
                                      const core::SurfaceOptions& options,
                                      const FurnitureSettings& furniture,
                                      const PlacedPoles& placed_poles,
                                      std::string_view name, core::MeshNumbers& numbers);

}  // namespace korvane::carla
