// The words and catalogue values OpenDRIVE writes for the map's enumerations.
#pragma once

#include <string_view>

#include "core/map/lane.hpp"
#include "core/map/object.hpp"
#include "core/map/road.hpp"
#include "core/map/structure.hpp"
#include "core/map/values.hpp"

namespace korvane::opendrive {

std::string_view lane_type_word(core::LaneType type);
std::string_view road_mark_type_word(core::LineStyle style);
std::string_view road_mark_color_word(core::LineColor color);
std::string_view road_type_word(core::RoadType type);
std::string_view contact_point_word(core::End end);
std::string_view lamp_color_word(core::LampColor color);
std::string_view arrow_word(core::Arrow arrow);
// `bridge` type: "concrete", "steel", "brick", "wood".
std::string_view bridge_material_word(core::BridgeMaterial material);
std::string_view bridge_form_word(core::BridgeForm form);
std::string_view tunnel_form_word(core::TunnelForm form);

// The `material` record of a pavement span.
struct SurfaceMaterial {
  std::string_view surface;
  double friction = 0;
  double roughness = 0;
};
SurfaceMaterial surface_material(const core::Pavement& pavement);

}  // namespace korvane::opendrive
