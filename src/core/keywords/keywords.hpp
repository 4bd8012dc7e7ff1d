// Readers of the lower-case words callers and files use for the map's enumerations.
// Each gives the value or nothing; callers word their own refusal of an unknown word.
//
// Folded readers lower-case ASCII letters and compare byte for byte, nothing trimmed.
// Trimmed readers (lamp colour and arrow) drop white space at both ends and ignore ASCII case.
#pragma once

#include <optional>
#include <string_view>

#include "core/map/lane.hpp"
#include "core/map/metadata.hpp"
#include "core/map/object.hpp"
#include "core/map/road.hpp"

namespace korvane::core {

std::optional<LaneType> parse_lane_type(std::string_view word);
// "_" counts as a space: solid_broken and "solid broken" are one word.
std::optional<LineStyle> parse_boundary_marking(std::string_view word);
std::optional<Handedness> parse_handedness(std::string_view word);
std::optional<Projection> parse_projection(std::string_view word);
std::optional<RoadType> parse_road_type(std::string_view word);
// The empty word is Unspecified.
std::optional<RoadForm> parse_road_form(std::string_view word);
std::optional<LampColor> parse_bulb_color(std::string_view word);
std::optional<Arrow> parse_bulb_arrow(std::string_view word);
// "sett" is cobblestone; "earth" and "ground" are dirt.
std::optional<Pavement> parse_surface(std::string_view word);

// The words the map's metadata is written with: "local_cartesian", "utm", "mgrs"; "rht", "lht".
std::string_view projection_word(Projection projection);
std::string_view handedness_word(Handedness handedness);
// "asphalt", "concrete", "cobblestone", "gravel", "dirt", "sand", "rock".
std::string_view surface_word(const Pavement& surface);

}  // namespace korvane::core
