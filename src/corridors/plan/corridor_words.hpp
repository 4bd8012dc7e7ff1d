// The words of a corridor's description, read exactly (case-sensitive, nothing trimmed):
// interchange kinds, terminal controls, urban forms; a corridor's side is read exactly with
// the map's sides (core::kSides, support::kCallersExactly). Their refusals are the
// corridor's own sentences (corridor_requests.hpp), not the tables' generic ones.
#pragma once

#include <string_view>

#include "environment/records/corridor_records.hpp"
#include "support/word_table.hpp"

namespace korvane::environment {

inline constexpr auto kInterchangeKinds = support::word_table<InterchangeKind>(
    "interchange", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"diamond", InterchangeKind::Diamond},
     {"half_diamond", InterchangeKind::HalfDiamond},
     {"parclo", InterchangeKind::Parclo},
     {"trumpet", InterchangeKind::Trumpet},
     {"cloverleaf", InterchangeKind::Cloverleaf},
     {"directional", InterchangeKind::Directional},
     {"stack", InterchangeKind::Stack}});

inline constexpr auto kTerminalControls = support::word_table<TerminalControl>(
    "control", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"signal", TerminalControl::Signal}, {"yield", TerminalControl::Yield}});

inline constexpr auto kUrbanForms = support::word_table<UrbanForm>(
    "urban", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"elevated", UrbanForm::Elevated}, {"sunken", UrbanForm::Sunken}});

inline std::string_view interchange_kind_word(InterchangeKind kind) {
  return kInterchangeKinds.word(kind);
}

inline std::string_view urban_word(UrbanForm form) { return kUrbanForms.word(form); }

}  // namespace korvane::environment
