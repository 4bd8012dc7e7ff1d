// The words of road objects: their kinds, and the colours and arrows of a light's lamps.
#pragma once

#include <iterator>
#include <optional>
#include <string_view>
#include <variant>

#include "core/keywords/spellings.hpp"
#include "core/map/object.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

inline constexpr auto kLampColors = support::word_table<LampColor>(
    "lamp colour", support::WordMatch::Trimmed, support::WordRefusal::Unknown,
    {{"red", LampColor::Red},
     {"yellow", LampColor::Yellow},
     {"amber", LampColor::Yellow, support::kCallers.bit},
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

// The words of an object's kind, by the alternative of ObjectKind it holds: as messages name
// it, and as the IR writes it.
struct ObjectKindWords {
  std::string_view spoken;  // "traffic light"
  std::string_view ir;      // "traffic_light"
};
inline constexpr ObjectKindWords kObjectKinds[] = {{"traffic light", "traffic_light"},
                                                   {"traffic sign", "traffic_sign"},
                                                   {"stop line", "stop_line"},
                                                   {"crosswalk", "crosswalk"},
                                                   {"barrier", "barrier"}};
static_assert(std::size(kObjectKinds) == std::variant_size_v<ObjectKind>,
              "every kind of road object has its words");

inline const ObjectKindWords& object_kind_words(const ObjectKind& kind) {
  return kObjectKinds[kind.index()];
}

// White space at both ends dropped, ASCII case ignored.
std::optional<LampColor> parse_bulb_color(std::string_view word);
std::optional<Arrow> parse_bulb_arrow(std::string_view word);

}  // namespace korvane::core
