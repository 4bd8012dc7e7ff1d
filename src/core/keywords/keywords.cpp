/*
 * Plain functions over the keyword tables: the parse functions go from word to value and give
 * nothing when the table has no match, the word functions go from value to word. The words
 * themselves live in the tables, so a new one is added there. Only parse_boundary_marking changes
 * its input before the lookup.
 */
#include "core/keywords/keywords.hpp"

#include <string>

namespace korvane::core {

std::optional<LaneType> parse_lane_type(std::string_view word) { return kLaneTypes.parse(word); }

// Underscores are read as spaces, so "solid_solid" and "solid solid" look up the same key. The
// change is made on a copy, as the view's characters cannot be written to. A table word spelled
// with an underscore could never be matched through here.
std::optional<LineStyle> parse_boundary_marking(std::string_view word) {
  std::string key(word);
  for (char& c : key) {
    if (c == '_') c = ' ';
  }
  return kLineStyles.parse(key);
}

std::string_view lane_type_word(LaneType type) { return kLaneTypes.word(type); }
std::string_view direction_word(Direction direction) { return kDirections.word(direction); }

std::optional<Handedness> parse_handedness(std::string_view word) {
  return kHandedness.parse(word);
}
std::optional<Projection> parse_projection(std::string_view word) {
  return kProjections.parse(word);
}
std::string_view projection_word(Projection projection) {
  return kProjections.word(projection);
}
std::string_view handedness_word(Handedness handedness) {
  return kHandedness.word(handedness);
}

std::optional<RoadType> parse_road_type(std::string_view word) { return kRoadTypes.parse(word); }
std::optional<RoadForm> parse_road_form(std::string_view word) { return kRoadForms.parse(word); }
std::optional<Pavement> parse_surface(std::string_view word) { return kSurfaces.parse(word); }
std::string_view road_form_word(RoadForm form) { return kRoadForms.word(form); }
std::string_view road_type_word(RoadType type) { return kRoadTypes.word(type); }
std::string_view surface_word(const Pavement& surface) { return kSurfaces.word(surface); }
std::string_view end_word(End end) { return kEnds.word(end); }

// Lamp colours and arrows are only read here, with no word function beside them.
std::optional<LampColor> parse_bulb_color(std::string_view word) {
  return kLampColors.parse(word);
}
std::optional<Arrow> parse_bulb_arrow(std::string_view word) { return kArrows.parse(word); }

// Like direction_word and end_word, the bridge, tunnel and support functions go one way, from
// value to word.
std::string_view bridge_form_word(BridgeForm form) { return kBridgeForms.word(form); }
std::string_view bridge_material_word(BridgeMaterial material) {
  return kBridgeMaterials.word(material);
}
std::string_view tunnel_form_word(TunnelForm form) { return kTunnelForms.word(form); }
std::string_view support_kind_word(SupportKind kind) { return kSupportKinds.word(kind); }

}  // namespace korvane::core
