// The built-in building rule sets, and turning a caller's rules argument (a set's name or
// a whole grammar) into rule text.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "buildings/building_rules_error.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

struct BuildingPreset {
  std::string_view name;
  std::string_view text;
};

// town, suburban, downtown, industrial: the order in which they are listed to callers.
std::span<const BuildingPreset> building_presets();

// The set used when none is named.
inline constexpr std::string_view kDefaultPreset = "town";

// The text of the set whose name equals `name` with ASCII letters compared without case;
// nothing is trimmed.
std::optional<std::string_view> preset_rules_text(std::string_view name);

// The UnknownPreset error for `name`, listing the built-in sets.
BuildingRulesError unknown_preset(std::string_view name);

// The argument trimmed of White_Space names a set: its text. Otherwise an argument that
// contains "-->" is a grammar, taken exactly as given. Anything else is an unknown set.
support::Result<std::string, BuildingRulesError> resolve_building_rules(std::string_view argument);

}  // namespace korvane::buildings
