// The words of the ClipGT clip and scenario (the lane_line layer's words of the map's
// markings are in core/keywords/lane_words.hpp, spelled core::kClipGt).
#pragma once

#include "clipgt/scenario.hpp"
#include "support/word_table.hpp"

namespace korvane::clipgt {

// ASCII capitals folded; the scenario loader turns "_" into "-" first.
inline constexpr auto kPolynomialTypeWords = support::word_table<PolynomialType>(
    "polynomial type", support::WordMatch::Folded, support::WordRefusal::Unknown,
    {{"angle-to-pixeldistance", PolynomialType::AngleToPixeldistance},
     {"pixeldistance-to-angle", PolynomialType::PixeldistanceToAngle}});

}  // namespace korvane::clipgt
