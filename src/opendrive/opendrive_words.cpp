/*
 * Translates the map's enumerations into OpenDRIVE's spelling by asking each core vocabulary for
 * its word in that dialect, so spellings are changed in those tables and not here. Pavements also
 * get friction and roughness figures, which are held in this code.
 */
#include "opendrive/opendrive_words.hpp"

#include <variant>

#include "core/keywords/keywords.hpp"

namespace korvane::opendrive {

using core::kOpenDrive;

std::string_view odr_word(core::LaneType type) { return core::kLaneTypes.word(type, kOpenDrive); }
std::string_view odr_word(core::LineStyle style) {
  return core::kLineStyles.word(style, kOpenDrive);
}
std::string_view odr_word(core::LineColor color) {
  return core::kLineColors.word(color, kOpenDrive);
}
std::string_view odr_word(core::RoadType type) { return core::kRoadTypes.word(type, kOpenDrive); }
std::string_view odr_word(core::Handedness handedness) {
  return core::kHandedness.word(handedness, kOpenDrive);
}
std::string_view odr_word(core::End end) { return core::kEnds.word(end, kOpenDrive); }
std::string_view odr_word(core::LampColor color) {
  return core::kLampColors.word(color, kOpenDrive);
}
std::string_view odr_word(core::Arrow arrow) { return core::kArrows.word(arrow, kOpenDrive); }
std::string_view odr_word(core::BridgeMaterial material) {
  return core::kBridgeMaterials.word(material, kOpenDrive);
}
std::string_view odr_word(core::BridgeForm form) {
  return core::kBridgeForms.word(form, kOpenDrive);
}
std::string_view odr_word(core::TunnelForm form) {
  return core::kTunnelForms.word(form, kOpenDrive);
}

// The word comes from the vocabulary, while the switches supply friction and then roughness:
// gravel gives 0.6 and 0.05.
SurfaceMaterial surface_material(const core::Pavement& pavement) {
  const std::string_view surface = core::kSurfaces.word(pavement, kOpenDrive);
  if (const auto* paved = std::get_if<core::PavedSurface>(&pavement)) {
    switch (*paved) {
      case core::PavedSurface::Asphalt: return {surface, 0.8, 0.003};
      case core::PavedSurface::Concrete: return {surface, 0.8, 0.002};
      case core::PavedSurface::Cobblestone: return {surface, 0.65, 0.02};
    }
  }
  // Every listed paved surface has returned by now. A new one needs its own case above, since
  // std::get throws when the variant holds a paved value.
  switch (std::get<core::UnpavedSurface>(pavement)) {
    case core::UnpavedSurface::Gravel: return {surface, 0.6, 0.05};
    case core::UnpavedSurface::Dirt: return {surface, 0.55, 0.03};
    case core::UnpavedSurface::Sand: return {surface, 0.45, 0.02};
    case core::UnpavedSurface::Rock: return {surface, 0.7, 0.08};
  }
  // Reached only by an unpaved value without a case; it takes asphalt's figures.
  return {surface, 0.8, 0.003};
}

}  // namespace korvane::opendrive
