// The words of road objects: the colours and arrows of a light's lamps.
#pragma once

#include <optional>
#include <string_view>

#include "core/map/object.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

inline constexpr auto kLampColors = support::word_table<LampColor>(
    "lamp colour", support::WordMatch::Trimmed, support::WordRefusal::Unknown,
    {{"red", LampColor::Red},
     {"yellow", LampColor::Yellow},
     {"amber", LampColor::Yellow},
     {"green", LampColor::Green}});

inline constexpr auto kArrows = support::word_table<Arrow>(
    "arrow", support::WordMatch::Trimmed, support::WordRefusal::Unknown,
    {{"up", Arrow::Up},
     {"down", Arrow::Down},
     {"left", Arrow::Left},
     {"right", Arrow::Right},
     {"up_left", Arrow::UpLeft},
     {"up_right", Arrow::UpRight},
     {"down_left", Arrow::DownLeft},
     {"down_right", Arrow::DownRight}});

// White space at both ends dropped, ASCII case ignored.
std::optional<LampColor> parse_bulb_color(std::string_view word);
std::optional<Arrow> parse_bulb_arrow(std::string_view word);

}  // namespace korvane::core
