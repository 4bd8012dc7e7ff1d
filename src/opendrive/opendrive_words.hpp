// The words and catalogue values OpenDRIVE writes for the map's enumerations: one two-way
// table each, which the writer writes with and a reader parses with.
#pragma once

#include <string_view>

#include "core/map/lane.hpp"
#include "core/map/metadata.hpp"
#include "core/map/object.hpp"
#include "core/map/road.hpp"
#include "core/map/structure.hpp"
#include "core/map/values.hpp"
#include "support/word_table.hpp"

namespace korvane::opendrive {


inline constexpr auto kLaneTypeWords = support::word_table<core::LaneType>(
    "lane type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"driving", core::LaneType::Driving},
     {"shoulder", core::LaneType::Shoulder},
     {"border", core::LaneType::Border},
     {"sidewalk", core::LaneType::Sidewalk},
     {"biking", core::LaneType::Biking},
     {"parking", core::LaneType::Parking},
     {"restricted", core::LaneType::Restricted},
     {"none", core::LaneType::None}});

// `roadMark` type.
inline constexpr auto kRoadMarkTypeWords = support::word_table<core::LineStyle>(
    "road mark type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"none", core::LineStyle::None},
     {"solid", core::LineStyle::Solid},
     {"broken", core::LineStyle::Broken},
     {"solid solid", core::LineStyle::SolidSolid},
     {"broken solid", core::LineStyle::BrokenSolid},
     {"solid broken", core::LineStyle::SolidBroken},
     {"curb", core::LineStyle::Curbstone}});

inline constexpr auto kRoadMarkColorWords = support::word_table<core::LineColor>(
    "road mark color", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"white", core::LineColor::White}, {"yellow", core::LineColor::Yellow}});

inline constexpr auto kRoadTypeWords = support::word_table<core::RoadType>(
    "road type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"town", core::RoadType::Town},
     {"rural", core::RoadType::Rural},
     {"motorway", core::RoadType::Motorway},
     {"lowSpeed", core::RoadType::LowSpeed},
     {"pedestrian", core::RoadType::Pedestrian}});

// A road's `rule`: the side traffic keeps to.
inline constexpr auto kTrafficRuleWords = support::word_table<core::Handedness>(
    "traffic rule", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"RHT", core::Handedness::RightHand}, {"LHT", core::Handedness::LeftHand}});

inline constexpr auto kContactPointWords = support::word_table<core::End>(
    "contact point", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"start", core::End::Start}, {"end", core::End::End}});

inline constexpr auto kLampColorWords = support::word_table<core::LampColor>(
    "lamp color", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"red", core::LampColor::Red},
     {"yellow", core::LampColor::Yellow},
     {"green", core::LampColor::Green}});

inline constexpr auto kArrowWords = support::word_table<core::Arrow>(
    "arrow", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"up", core::Arrow::Up},
     {"down", core::Arrow::Down},
     {"left", core::Arrow::Left},
     {"right", core::Arrow::Right},
     {"up_left", core::Arrow::UpLeft},
     {"up_right", core::Arrow::UpRight},
     {"down_left", core::Arrow::DownLeft},
     {"down_right", core::Arrow::DownRight}});

// `bridge` type.
inline constexpr auto kBridgeMaterialWords = support::word_table<core::BridgeMaterial>(
    "bridge type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"concrete", core::BridgeMaterial::Concrete},
     {"steel", core::BridgeMaterial::Steel},
     {"brick", core::BridgeMaterial::Masonry},
     {"wood", core::BridgeMaterial::Timber}});

inline constexpr auto kBridgeFormWords = support::word_table<core::BridgeForm>(
    "bridge form", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"bridge", core::BridgeForm::Bridge},
     {"viaduct", core::BridgeForm::Viaduct},
     {"overpass", core::BridgeForm::Overpass}});

inline constexpr auto kTunnelFormWords = support::word_table<core::TunnelForm>(
    "tunnel form", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"bored", core::TunnelForm::Bored},
     {"cut_and_cover", core::TunnelForm::CutAndCover},
     {"underpass", core::TunnelForm::Underpass}});

// The `surface` of a pavement span's `material` record.
inline constexpr auto kSurfaceWords = support::word_table<core::Pavement>(
    "surface", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"asphalt", core::PavedSurface::Asphalt},
     {"concrete", core::PavedSurface::Concrete},
     {"cobblestone", core::PavedSurface::Cobblestone},
     {"gravel", core::UnpavedSurface::Gravel},
     {"dirt", core::UnpavedSurface::Dirt},
     {"sand", core::UnpavedSurface::Sand},
     {"rock", core::UnpavedSurface::Rock}});

inline std::string_view lane_type_word(core::LaneType type) { return kLaneTypeWords.word(type); }
inline std::string_view road_mark_type_word(core::LineStyle style) {
  return kRoadMarkTypeWords.word(style);
}
inline std::string_view road_mark_color_word(core::LineColor color) {
  return kRoadMarkColorWords.word(color);
}
inline std::string_view road_type_word(core::RoadType type) { return kRoadTypeWords.word(type); }
inline std::string_view traffic_rule_word(core::Handedness handedness) {
  return kTrafficRuleWords.word(handedness);
}
inline std::string_view contact_point_word(core::End end) { return kContactPointWords.word(end); }
inline std::string_view lamp_color_word(core::LampColor color) {
  return kLampColorWords.word(color);
}
inline std::string_view arrow_word(core::Arrow arrow) { return kArrowWords.word(arrow); }
// "concrete", "steel", "brick", "wood".
inline std::string_view bridge_material_word(core::BridgeMaterial material) {
  return kBridgeMaterialWords.word(material);
}
inline std::string_view bridge_form_word(core::BridgeForm form) {
  return kBridgeFormWords.word(form);
}
inline std::string_view tunnel_form_word(core::TunnelForm form) {
  return kTunnelFormWords.word(form);
}

// The `material` record of a pavement span.
struct SurfaceMaterial {
  std::string_view surface;
  double friction = 0;
  double roughness = 0;
};
SurfaceMaterial surface_material(const core::Pavement& pavement);

}  // namespace korvane::opendrive
