// The words of buildings: roof shapes.
#pragma once

#include <string_view>

#include "core/map/building.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

// Each row pairs a word with its shape, and roof_shape_word looks shapes up in this same table, so
// a new RoofShape needs its row here.
inline constexpr auto kRoofShapes = support::word_table<RoofShape>(
    "roof shape", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"flat", RoofShape::Flat},
     {"skillion", RoofShape::Skillion},
     {"gabled", RoofShape::Gabled},
     {"hipped", RoofShape::Hipped},
     {"pyramidal", RoofShape::Pyramidal}});

inline std::string_view roof_shape_word(RoofShape shape) { return kRoofShapes.word(shape); }

}  // namespace korvane::core
