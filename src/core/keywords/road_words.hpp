// The words of roads: road types, forms of way, pavement surfaces and road ends.
#pragma once

#include <optional>
#include <string_view>

#include "core/keywords/spellings.hpp"
#include "core/map/road.hpp"
#include "core/map/values.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

inline constexpr auto kRoadTypes = support::word_table<RoadType>(
    "road type", support::WordMatch::Folded, support::WordRefusal::UnknownListed,
    {{"town", RoadType::Town},
     {"urban", RoadType::Town, support::kCallers.bit},
     {"rural", RoadType::Rural},
     {"motorway", RoadType::Motorway},
     {"highway", RoadType::Motorway, support::kCallers.bit},
     {"lowSpeed", RoadType::LowSpeed},
     {"low_speed", RoadType::LowSpeed, support::kCallers.bit},
     {"pedestrian", RoadType::Pedestrian}});

// The empty word is Unspecified. The IR leaves an unspecified form out.
inline constexpr auto kRoadForms = support::word_table<RoadForm>(
    "form of way", support::WordMatch::Folded, support::WordRefusal::UnknownListed,
    {{"unspecified", RoadForm::Unspecified},
     {"", RoadForm::Unspecified, support::kCallers.bit},
     {"motorway", RoadForm::Motorway},
     {"multiple_carriageway", RoadForm::MultipleCarriageway},
     {"dual_carriageway", RoadForm::MultipleCarriageway, support::kCallers.bit},
     {"single_carriageway", RoadForm::SingleCarriageway},
     {"slip_road", RoadForm::SlipRoad},
     {"ramp", RoadForm::SlipRoad, support::kCallers.bit},
     {"parallel_road", RoadForm::ParallelRoad},
     {"service_road", RoadForm::ServiceRoad},
     {"roundabout", RoadForm::Roundabout}});

// "sett" is cobblestone; "earth" and "ground" are dirt. OpenDRIVE writes the `surface` of a
// pavement span's `material` with the shared words.
inline constexpr auto kSurfaces = support::word_table<Pavement>(
    "surface", support::WordMatch::Folded, support::WordRefusal::UnknownListed,
    {{"asphalt", PavedSurface::Asphalt},
     {"concrete", PavedSurface::Concrete},
     {"cobblestone", PavedSurface::Cobblestone},
     {"sett", PavedSurface::Cobblestone, support::kCallers.bit},
     {"gravel", UnpavedSurface::Gravel},
     {"dirt", UnpavedSurface::Dirt},
     {"earth", UnpavedSurface::Dirt, support::kCallers.bit},
     {"ground", UnpavedSurface::Dirt, support::kCallers.bit},
     {"sand", UnpavedSurface::Sand},
     {"rock", UnpavedSurface::Rock}});

// The end of a lane that furniture stands at, and the end of a road that `connect` joins;
// OpenDRIVE's `contactPoint`.
inline constexpr auto kEnds = support::word_table<End>(
    "end", support::WordMatch::Folded, support::WordRefusal::Choice,
    {{"start", End::Start}, {"end", End::End}});
inline constexpr auto kRoadEnds = kEnds.named("a road end");

std::optional<RoadType> parse_road_type(std::string_view word);
std::optional<RoadForm> parse_road_form(std::string_view word);
std::optional<Pavement> parse_surface(std::string_view word);

// "unspecified", "motorway", "multiple_carriageway", "single_carriageway", "slip_road",
// "parallel_road", "service_road", "roundabout".
std::string_view road_form_word(RoadForm form);
// "town", "rural", "motorway", "lowSpeed", "pedestrian".
std::string_view road_type_word(RoadType type);
// "asphalt", "concrete", "cobblestone", "gravel", "dirt", "sand", "rock".
std::string_view surface_word(const Pavement& surface);
// "start", "end".
std::string_view end_word(End end);

}  // namespace korvane::core
