// The words of bridges and tunnels, read exactly (case-sensitive, nothing trimmed).
#pragma once

#include <optional>
#include <string_view>

#include "core/keywords/spellings.hpp"
#include "core/map/structure.hpp"
#include "support/word_table.hpp"

namespace korvane::core {

// Matching is exact here, unlike the folded road and lane tables: "Viaduct" with a capital is not
// the word viaduct. No entry names a spelling, so callers and formats share all three words.
inline constexpr auto kBridgeForms = support::word_table<BridgeForm>(
    "bridge form", support::WordMatch::Exact, support::WordRefusal::UnknownListed,
    {{"bridge", BridgeForm::Bridge},
     {"viaduct", BridgeForm::Viaduct},
     {"overpass", BridgeForm::Overpass}});

// OpenDRIVE's `bridge` type knows brick and wood only.
inline constexpr auto kBridgeMaterials = support::word_table<BridgeMaterial>(
    "material", support::WordMatch::Exact, support::WordRefusal::UnknownListed,
    {{"concrete", BridgeMaterial::Concrete},
     {"steel", BridgeMaterial::Steel},
     {"masonry", BridgeMaterial::Masonry, support::kCallers.bit},
     {"brick", BridgeMaterial::Masonry},
     {"timber", BridgeMaterial::Timber, support::kCallers.bit},
     {"wood", BridgeMaterial::Timber}});

// The underscores of cut_and_cover are part of the word; under exact matching, spaces or hyphens
// in their place do not match.
inline constexpr auto kTunnelForms = support::word_table<TunnelForm>(
    "tunnel form", support::WordMatch::Exact, support::WordRefusal::UnknownListed,
    {{"bored", TunnelForm::Bored},
     {"cut_and_cover", TunnelForm::CutAndCover},
     {"underpass", TunnelForm::Underpass}});

inline constexpr auto kSupportKinds = support::word_table<SupportKind>(
    "support kind", support::WordMatch::Exact, support::WordRefusal::Unknown,
    {{"abutment", SupportKind::Abutment}, {"pier", SupportKind::Pier}});

std::string_view bridge_form_word(BridgeForm form);
// Masonry and Timber each have two words in kBridgeMaterials, one for callers and one shared, so
// which word stands for them depends on the spelling. The form and support tables hold one word
// per value.
std::string_view bridge_material_word(BridgeMaterial material);
std::string_view tunnel_form_word(TunnelForm form);
std::string_view support_kind_word(SupportKind kind);

}  // namespace korvane::core
