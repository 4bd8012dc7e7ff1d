// The words of lanes: lane types, road markings and their colours, directions of travel,
// sides, and width tapers.
#pragma once

#include <optional>
#include <string_view>

#include "core/geometry/width_profile.hpp"
#include "core/keywords/spellings.hpp"
#include "core/map/lane.hpp"
#include "core/map/values.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

using support::kCallers;
using support::WordMatch;
using support::WordRefusal;

inline constexpr auto kLaneTypes = support::word_table<LaneType>(
    "lane type", WordMatch::Folded, WordRefusal::UnknownListed,
    {{"driving", LaneType::Driving},
     {"shoulder", LaneType::Shoulder},
     {"border", LaneType::Border},
     {"sidewalk", LaneType::Sidewalk},
     {"walking", LaneType::Sidewalk, kCallers.bit},
     {"biking", LaneType::Biking},
     {"bicycle", LaneType::Biking, kCallers.bit},
     {"parking", LaneType::Parking},
     {"restricted", LaneType::Restricted},
     {"none", LaneType::None}});

// Callers' words are matched after "_" is made a space (parse_boundary_marking): solid_broken
// is "solid broken", and a refusal lists the words as callers write them ('solid_broken').
// OpenDRIVE writes a `roadMark` type with the shared words; ClipGT's lane_line layer has words
// of its own for painted lines only (none and curbs are no lines).
inline constexpr auto kLineStyles = support::word_table<LineStyle>(
    "road marking", WordMatch::Folded, WordRefusal::UnknownListed,
    {{"none", LineStyle::None},
     {"solid", LineStyle::Solid},
     {"broken", LineStyle::Broken},
     {"dashed", LineStyle::Broken, kCallers.bit},
     {"solid solid", LineStyle::SolidSolid},
     {"broken solid", LineStyle::BrokenSolid},
     {"solid broken", LineStyle::SolidBroken},
     {"curb", LineStyle::Curbstone},
     {"kerb", LineStyle::Curbstone, kCallers.bit},
     {"curbstone", LineStyle::Curbstone, kCallers.bit},
     {"SOLID_SINGLE", LineStyle::Solid, kClipGt.bit},
     {"DASHED_SINGLE", LineStyle::Broken, kClipGt.bit},
     {"SOLID_DOUBLE", LineStyle::SolidSolid, kClipGt.bit},
     {"DASHED_SOLID", LineStyle::BrokenSolid, kClipGt.bit},
     {"SOLID_DASHED", LineStyle::SolidBroken, kClipGt.bit}})
        .listing_blanks_as('_');

inline constexpr auto kLineColors = support::word_table<LineColor>(
    "marking colour", WordMatch::Folded, WordRefusal::Choice,
    {{"white", LineColor::White},
     {"yellow", LineColor::Yellow},
     {"WHITE", LineColor::White, kClipGt.bit},
     {"YELLOW", LineColor::Yellow, kClipGt.bit}});

inline constexpr auto kDirections = support::word_table<Direction>(
    "direction", WordMatch::Folded, WordRefusal::Choice,
    {{"forward", Direction::Forward}, {"backward", Direction::Backward}});

inline constexpr auto kSides = support::word_table<Side>(
    "side", WordMatch::Folded, WordRefusal::Choice,
    {{"left", Side::Left}, {"right", Side::Right}});

inline constexpr auto kTapers = support::word_table<Taper>(
    "taper", WordMatch::Folded, WordRefusal::Choice,
    {{"linear", Taper::Linear}, {"smooth", Taper::Smooth}, {"ease", Taper::Smooth, kCallers.bit}});

std::optional<LaneType> parse_lane_type(std::string_view word);
// "_" counts as a space: solid_broken and "solid broken" are one word.
std::optional<LineStyle> parse_boundary_marking(std::string_view word);

std::string_view lane_type_word(LaneType type);
std::string_view direction_word(Direction direction);

}  // namespace korvane::core
