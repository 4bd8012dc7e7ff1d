// The words of lanes as callers write them: lane types, road markings and their colours,
// directions of travel, sides, and width tapers.
#pragma once

#include <optional>
#include <string_view>

#include "core/geometry/width_profile.hpp"
#include "core/map/lane.hpp"
#include "core/map/values.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

using support::WordMatch;
using support::WordRefusal;

inline constexpr auto kLaneTypes = support::word_table<LaneType>(
    "lane type", WordMatch::Folded, WordRefusal::Unknown,
    {{"driving", LaneType::Driving},
     {"shoulder", LaneType::Shoulder},
     {"border", LaneType::Border},
     {"sidewalk", LaneType::Sidewalk},
     {"walking", LaneType::Sidewalk},
     {"biking", LaneType::Biking},
     {"bicycle", LaneType::Biking},
     {"parking", LaneType::Parking},
     {"restricted", LaneType::Restricted},
     {"none", LaneType::None}});

// Matched after "_" is made a space (parse_boundary_marking): solid_broken is "solid broken".
inline constexpr auto kLineStyles = support::word_table<LineStyle>(
    "road marking", WordMatch::Folded, WordRefusal::Unknown,
    {{"none", LineStyle::None},
     {"solid", LineStyle::Solid},
     {"broken", LineStyle::Broken},
     {"dashed", LineStyle::Broken},
     {"solid solid", LineStyle::SolidSolid},
     {"broken solid", LineStyle::BrokenSolid},
     {"solid broken", LineStyle::SolidBroken},
     {"curb", LineStyle::Curbstone},
     {"kerb", LineStyle::Curbstone},
     {"curbstone", LineStyle::Curbstone}});

inline constexpr auto kLineColors = support::word_table<LineColor>(
    "marking colour", WordMatch::Folded, WordRefusal::Choice,
    {{"white", LineColor::White}, {"yellow", LineColor::Yellow}});

inline constexpr auto kDirections = support::word_table<Direction>(
    "direction", WordMatch::Folded, WordRefusal::Choice,
    {{"forward", Direction::Forward}, {"backward", Direction::Backward}});

inline constexpr auto kSides = support::word_table<Side>(
    "side", WordMatch::Folded, WordRefusal::Choice,
    {{"left", Side::Left}, {"right", Side::Right}});

inline constexpr auto kTapers = support::word_table<Taper>(
    "taper", WordMatch::Folded, WordRefusal::Choice,
    {{"linear", Taper::Linear}, {"smooth", Taper::Smooth}, {"ease", Taper::Smooth}});

std::optional<LaneType> parse_lane_type(std::string_view word);
// "_" counts as a space: solid_broken and "solid broken" are one word.
std::optional<LineStyle> parse_boundary_marking(std::string_view word);

std::string_view lane_type_word(LaneType type);
std::string_view direction_word(Direction direction);

}  // namespace korvane::core
