// The words the IR catalogue writes for the map's enumerations: a two-way table for each
// enumeration (support/word_table.hpp), so that a reader parses with the words written.
#pragma once

#include <optional>
#include <string_view>

#include "core/map/map.hpp"
#include "support/word_table.hpp"

namespace korvane::trace {

inline constexpr auto kIrHandedness = support::word_table<core::Handedness>(
    "handedness", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"RHT", core::Handedness::RightHand}, {"LHT", core::Handedness::LeftHand}});

inline constexpr auto kIrRoadTypes = support::word_table<core::RoadType>(
    "road type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"town", core::RoadType::Town},
     {"rural", core::RoadType::Rural},
     {"motorway", core::RoadType::Motorway},
     {"lowSpeed", core::RoadType::LowSpeed},
     {"pedestrian", core::RoadType::Pedestrian}});

// "unspecified" is never written: the key is left out.
inline constexpr auto kIrRoadForms = support::word_table<core::RoadForm>(
    "road form", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"unspecified", core::RoadForm::Unspecified},
     {"motorway", core::RoadForm::Motorway},
     {"multiple_carriageway", core::RoadForm::MultipleCarriageway},
     {"single_carriageway", core::RoadForm::SingleCarriageway},
     {"slip_road", core::RoadForm::SlipRoad},
     {"parallel_road", core::RoadForm::ParallelRoad},
     {"service_road", core::RoadForm::ServiceRoad},
     {"roundabout", core::RoadForm::Roundabout}});

inline constexpr auto kIrSides = support::word_table<core::Side>(
    "side", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"left", core::Side::Left}, {"right", core::Side::Right}});

inline constexpr auto kIrDirections = support::word_table<core::Direction>(
    "direction", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"forward", core::Direction::Forward}, {"backward", core::Direction::Backward}});

inline constexpr auto kIrLaneTypes = support::word_table<core::LaneType>(
    "lane type", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"driving", core::LaneType::Driving},
     {"shoulder", core::LaneType::Shoulder},
     {"border", core::LaneType::Border},
     {"sidewalk", core::LaneType::Sidewalk},
     {"biking", core::LaneType::Biking},
     {"parking", core::LaneType::Parking},
     {"restricted", core::LaneType::Restricted},
     {"none", core::LaneType::None}});

inline constexpr auto kIrEnds = support::word_table<core::End>(
    "end", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"start", core::End::Start}, {"end", core::End::End}});

inline constexpr auto kIrBridgeForms = support::word_table<core::BridgeForm>(
    "bridge form", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"bridge", core::BridgeForm::Bridge},
     {"viaduct", core::BridgeForm::Viaduct},
     {"overpass", core::BridgeForm::Overpass}});

inline constexpr auto kIrTunnelForms = support::word_table<core::TunnelForm>(
    "tunnel form", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"bored", core::TunnelForm::Bored},
     {"cut_and_cover", core::TunnelForm::CutAndCover},
     {"underpass", core::TunnelForm::Underpass}});

std::string_view ir_word(core::Projection projection);  // "local_cartesian", "utm", "mgrs"
std::string_view ir_word(core::Handedness handedness);  // "RHT", "LHT"
std::string_view ir_word(core::RoadType type);          // "town" ... "lowSpeed", "pedestrian"
// Nothing for an unspecified form, whose key is left out.
std::optional<std::string_view> ir_word(core::RoadForm form);
std::string_view ir_word(core::Side side);
std::string_view ir_word(core::Direction direction);
std::string_view ir_word(core::LaneType type);
std::string_view ir_word(core::End end);
std::string_view ir_word(const core::ObjectKind& kind);
std::string_view ir_word(const core::Rule& rule);
std::string_view ir_kind_word(const core::StructureKind& kind);  // "bridge", "tunnel"
std::string_view ir_form_word(const core::StructureKind& kind);

}  // namespace korvane::trace
