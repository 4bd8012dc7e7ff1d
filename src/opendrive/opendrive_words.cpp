#include "opendrive/opendrive_words.hpp"

#include <variant>

namespace korvane::opendrive {

std::string_view lane_type_word(core::LaneType type) {
  switch (type) {
    case core::LaneType::Driving: return "driving";
    case core::LaneType::Shoulder: return "shoulder";
    case core::LaneType::Border: return "border";
    case core::LaneType::Sidewalk: return "sidewalk";
    case core::LaneType::Biking: return "biking";
    case core::LaneType::Parking: return "parking";
    case core::LaneType::Restricted: return "restricted";
    case core::LaneType::None: return "none";
  }
  return "none";
}

std::string_view road_mark_type_word(core::LineStyle style) {
  switch (style) {
    case core::LineStyle::None: return "none";
    case core::LineStyle::Solid: return "solid";
    case core::LineStyle::Broken: return "broken";
    case core::LineStyle::SolidSolid: return "solid solid";
    case core::LineStyle::BrokenSolid: return "broken solid";
    case core::LineStyle::SolidBroken: return "solid broken";
    case core::LineStyle::Curbstone: return "curb";
  }
  return "none";
}

std::string_view road_mark_color_word(core::LineColor color) {
  return color == core::LineColor::Yellow ? "yellow" : "white";
}

std::string_view road_type_word(core::RoadType type) {
  switch (type) {
    case core::RoadType::Town: return "town";
    case core::RoadType::Rural: return "rural";
    case core::RoadType::Motorway: return "motorway";
    case core::RoadType::LowSpeed: return "lowSpeed";
    case core::RoadType::Pedestrian: return "pedestrian";
  }
  return "town";
}

std::string_view contact_point_word(core::End end) {
  return end == core::End::Start ? "start" : "end";
}

std::string_view lamp_color_word(core::LampColor color) {
  switch (color) {
    case core::LampColor::Red: return "red";
    case core::LampColor::Yellow: return "yellow";
    case core::LampColor::Green: return "green";
  }
  return "red";
}

std::string_view arrow_word(core::Arrow arrow) {
  switch (arrow) {
    case core::Arrow::Up: return "up";
    case core::Arrow::Down: return "down";
    case core::Arrow::Left: return "left";
    case core::Arrow::Right: return "right";
    case core::Arrow::UpLeft: return "up_left";
    case core::Arrow::UpRight: return "up_right";
    case core::Arrow::DownLeft: return "down_left";
    case core::Arrow::DownRight: return "down_right";
  }
  return "up";
}

std::string_view bridge_material_word(core::BridgeMaterial material) {
  switch (material) {
    case core::BridgeMaterial::Concrete: return "concrete";
    case core::BridgeMaterial::Steel: return "steel";
    case core::BridgeMaterial::Masonry: return "brick";
    case core::BridgeMaterial::Timber: return "wood";
  }
  return "concrete";
}

std::string_view bridge_form_word(core::BridgeForm form) {
  switch (form) {
    case core::BridgeForm::Bridge: return "bridge";
    case core::BridgeForm::Viaduct: return "viaduct";
    case core::BridgeForm::Overpass: return "overpass";
  }
  return "bridge";
}

std::string_view tunnel_form_word(core::TunnelForm form) {
  switch (form) {
    case core::TunnelForm::Bored: return "bored";
    case core::TunnelForm::CutAndCover: return "cut_and_cover";
    case core::TunnelForm::Underpass: return "underpass";
  }
  return "bored";
}

SurfaceMaterial surface_material(const core::Pavement& pavement) {
  if (const auto* paved = std::get_if<core::PavedSurface>(&pavement)) {
    switch (*paved) {
      case core::PavedSurface::Asphalt: return {"asphalt", 0.8, 0.003};
      case core::PavedSurface::Concrete: return {"concrete", 0.8, 0.002};
      case core::PavedSurface::Cobblestone: return {"cobblestone", 0.65, 0.02};
    }
  }
  switch (std::get<core::UnpavedSurface>(pavement)) {
    case core::UnpavedSurface::Gravel: return {"gravel", 0.6, 0.05};
    case core::UnpavedSurface::Dirt: return {"dirt", 0.55, 0.03};
    case core::UnpavedSurface::Sand: return {"sand", 0.45, 0.02};
    case core::UnpavedSurface::Rock: return {"rock", 0.7, 0.08};
  }
  return {"asphalt", 0.8, 0.003};
}

}  // namespace korvane::opendrive
