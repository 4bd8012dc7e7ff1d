// The words of roads: road types, forms of way, pavement surfaces and road ends.
#pragma once

#include <optional>
#include <string_view>

#include "core/map/road.hpp"
#include "core/map/values.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

inline constexpr auto kRoadTypes = support::word_table<RoadType>(
    "road type", support::WordMatch::Folded, support::WordRefusal::Unknown,
    {{"town", RoadType::Town},
     {"urban", RoadType::Town},
     {"rural", RoadType::Rural},
     {"motorway", RoadType::Motorway},
     {"highway", RoadType::Motorway},
     {"lowspeed", RoadType::LowSpeed},
     {"low_speed", RoadType::LowSpeed},
     {"pedestrian", RoadType::Pedestrian}});

// The empty word is Unspecified.
inline constexpr auto kRoadForms = support::word_table<RoadForm>(
    "form of way", support::WordMatch::Folded, support::WordRefusal::Unknown,
    {{"unspecified", RoadForm::Unspecified},
     {"", RoadForm::Unspecified},
     {"motorway", RoadForm::Motorway},
     {"multiple_carriageway", RoadForm::MultipleCarriageway},
     {"dual_carriageway", RoadForm::MultipleCarriageway},
     {"single_carriageway", RoadForm::SingleCarriageway},
     {"slip_road", RoadForm::SlipRoad},
     {"ramp", RoadForm::SlipRoad},
     {"parallel_road", RoadForm::ParallelRoad},
     {"service_road", RoadForm::ServiceRoad},
     {"roundabout", RoadForm::Roundabout}});

// "sett" is cobblestone; "earth" and "ground" are dirt.
inline constexpr auto kSurfaces = support::word_table<Pavement>(
    "surface", support::WordMatch::Folded, support::WordRefusal::Unknown,
    {{"asphalt", PavedSurface::Asphalt},
     {"concrete", PavedSurface::Concrete},
     {"cobblestone", PavedSurface::Cobblestone},
     {"sett", PavedSurface::Cobblestone},
     {"gravel", UnpavedSurface::Gravel},
     {"dirt", UnpavedSurface::Dirt},
     {"earth", UnpavedSurface::Dirt},
     {"ground", UnpavedSurface::Dirt},
     {"sand", UnpavedSurface::Sand},
     {"rock", UnpavedSurface::Rock}});

// The end of a lane that furniture stands at, and the end of a road that `connect` joins.
inline constexpr auto kEnds = support::word_table<End>(
    "end", support::WordMatch::Folded, support::WordRefusal::Choice,
    {{"start", End::Start}, {"end", End::End}});
inline constexpr auto kRoadEnds = support::word_table<End>(
    "a road end", support::WordMatch::Folded, support::WordRefusal::Choice,
    {{"start", End::Start}, {"end", End::End}});

std::optional<RoadType> parse_road_type(std::string_view word);
std::optional<RoadForm> parse_road_form(std::string_view word);
std::optional<Pavement> parse_surface(std::string_view word);

// "unspecified", "motorway", "multiple_carriageway", "single_carriageway", "slip_road",
// "parallel_road", "service_road", "roundabout".
std::string_view road_form_word(RoadForm form);
// "town", "rural", "motorway", "lowSpeed", "pedestrian": the words a road's type is shown
// with (the table reads them folded).
std::string_view road_type_word(RoadType type);
// "asphalt", "concrete", "cobblestone", "gravel", "dirt", "sand", "rock".
std::string_view surface_word(const Pavement& surface);
// "start", "end".
std::string_view end_word(End end);

}  // namespace korvane::core
