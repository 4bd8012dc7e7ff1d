// The words of a map's metadata: projections and traffic handedness.
#pragma once

#include <optional>
#include <string_view>

#include "core/map/metadata.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

inline constexpr auto kProjections = support::word_table<Projection>(
    "projection", support::WordMatch::Folded, support::WordRefusal::Unknown,
    {{"local_cartesian", Projection::LocalCartesian},
     {"local", Projection::LocalCartesian},
     {"localcartesian", Projection::LocalCartesian},
     {"utm", Projection::Utm},
     {"mgrs", Projection::Mgrs}});

inline constexpr auto kHandedness = support::word_table<Handedness>(
    "traffic handedness", support::WordMatch::Folded, support::WordRefusal::Unknown,
    {{"rht", Handedness::RightHand},
     {"right", Handedness::RightHand},
     {"right_hand", Handedness::RightHand},
     {"right-hand", Handedness::RightHand},
     {"lht", Handedness::LeftHand},
     {"left", Handedness::LeftHand},
     {"left_hand", Handedness::LeftHand},
     {"left-hand", Handedness::LeftHand}});

std::optional<Handedness> parse_handedness(std::string_view word);
std::optional<Projection> parse_projection(std::string_view word);

// "local_cartesian", "utm", "mgrs"; "rht", "lht".
std::string_view projection_word(Projection projection);
std::string_view handedness_word(Handedness handedness);

}  // namespace korvane::core
