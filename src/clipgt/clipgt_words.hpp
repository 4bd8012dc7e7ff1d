// The words of the ClipGT clip and scenario.
#pragma once

#include "clipgt/scenario.hpp"
#include "core/map/lane.hpp"
#include "support/word_table.hpp"

namespace korvane::clipgt {

// ASCII capitals folded; the scenario loader turns "_" into "-" first.
inline constexpr auto kPolynomialTypeWords = support::word_table<PolynomialType>(
    "polynomial type", support::WordMatch::Folded, support::WordRefusal::Unknown,
    {{"angle-to-pixeldistance", PolynomialType::AngleToPixeldistance},
     {"pixeldistance-to-angle", PolynomialType::PixeldistanceToAngle}});

// The lane_line layer's style of each painted marking (none and curbs are not lines).
inline constexpr auto kLineStyleWords = support::partial_word_table<core::LineStyle>(
    "line style", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"SOLID_SINGLE", core::LineStyle::Solid},
     {"DASHED_SINGLE", core::LineStyle::Broken},
     {"SOLID_DOUBLE", core::LineStyle::SolidSolid},
     {"DASHED_SOLID", core::LineStyle::BrokenSolid},
     {"SOLID_DASHED", core::LineStyle::SolidBroken}});

inline constexpr auto kLineColorWords = support::word_table<core::LineColor>(
    "line colour", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"WHITE", core::LineColor::White}, {"YELLOW", core::LineColor::Yellow}});

}  // namespace korvane::clipgt
