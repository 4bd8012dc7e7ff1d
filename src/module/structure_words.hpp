// The words of bridges, tunnels and road forms on the Python surface.
//
// Structure words are read exactly (case-sensitive, nothing trimmed); each reader gives the
// value or nothing, and the caller words its own refusal.
#pragma once

#include <optional>
#include <string_view>

#include "core/map/road.hpp"
#include "core/map/structure.hpp"

namespace korvane::module {

// "bridge", "viaduct", "overpass".
std::optional<core::BridgeForm> parse_bridge_form(std::string_view word);
// "concrete", "steel", "masonry" or "brick", "timber" or "wood".
std::optional<core::BridgeMaterial> parse_bridge_material(std::string_view word);
// "bored", "cut_and_cover", "underpass".
std::optional<core::TunnelForm> parse_tunnel_form(std::string_view word);

// The deck depth a bridge of this form gets when none is given: 1.8 m for an overpass,
// 2.5 m otherwise.
double default_deck_depth(core::BridgeForm form);

std::string_view bridge_form_word(core::BridgeForm form);
std::string_view bridge_material_word(core::BridgeMaterial material);
std::string_view tunnel_form_word(core::TunnelForm form);
// "abutment", "pier".
std::string_view support_kind_word(core::SupportKind kind);
// "unspecified", "motorway", "multiple_carriageway", "single_carriageway", "slip_road",
// "parallel_road", "service_road", "roundabout".
std::string_view road_form_word(core::RoadForm form);

}  // namespace korvane::module
