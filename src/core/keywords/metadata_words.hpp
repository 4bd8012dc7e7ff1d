// The words of a map's metadata: projections and traffic handedness.
#pragma once

#include <optional>
#include <string_view>

#include "core/keywords/spellings.hpp"
#include "core/map/metadata.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

// Only local_cartesian, utm and mgrs are shared words. The other two carry the callers' bit, so
// they are further ways for a caller to name the local projection and not words of a format.
inline constexpr auto kProjections = support::word_table<Projection>(
    "projection", support::WordMatch::Folded, support::WordRefusal::UnknownListed,
    {{"local_cartesian", Projection::LocalCartesian},
     {"local", Projection::LocalCartesian, support::kCallers.bit},
     {"localcartesian", Projection::LocalCartesian, support::kCallers.bit},
     {"utm", Projection::Utm},
     {"mgrs", Projection::Mgrs}});

// OpenDRIVE's `rule` and the IR write the side traffic keeps to in capitals.
inline constexpr support::Spellings kRuleSpellings = kOpenDrive.bit | kIr.bit;
// No entry here is shared: each carries either the callers' bit or kRuleSpellings, which is 2 | 4
// = 6, so one capital entry serves both formats. A word for a further format needs that format's
// bit in kRuleSpellings or an entry of its own.
inline constexpr auto kHandedness = support::word_table<Handedness>(
    "traffic handedness", support::WordMatch::Folded, support::WordRefusal::UnknownListed,
    {{"rht", Handedness::RightHand, support::kCallers.bit},
     {"RHT", Handedness::RightHand, kRuleSpellings},
     {"right", Handedness::RightHand, support::kCallers.bit},
     {"right_hand", Handedness::RightHand, support::kCallers.bit},
     {"right-hand", Handedness::RightHand, support::kCallers.bit},
     {"lht", Handedness::LeftHand, support::kCallers.bit},
     {"LHT", Handedness::LeftHand, kRuleSpellings},
     {"left", Handedness::LeftHand, support::kCallers.bit},
     {"left_hand", Handedness::LeftHand, support::kCallers.bit},
     {"left-hand", Handedness::LeftHand, support::kCallers.bit}});

std::optional<Handedness> parse_handedness(std::string_view word);
std::optional<Projection> parse_projection(std::string_view word);

// "local_cartesian", "utm", "mgrs"; "rht", "lht".
std::string_view projection_word(Projection projection);
// These lower-case words are the callers' own; the capitals belong to kRuleSpellings.
std::string_view handedness_word(Handedness handedness);

}  // namespace korvane::core
