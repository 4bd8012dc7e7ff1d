// The rule text a caller hands over for a town or a pad: resolved and compiled once, so that
// a faulty grammar is refused on that call rather than at the next build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "buildings/building_rules_error.hpp"
#include "support/result.hpp"

namespace korvane::buildings {

// A built-in set's name or a grammar (resolve_building_rules); nothing is the default set.
// The text kept is the grammar; the compiled rules are dropped.
support::Result<std::string, BuildingRulesError> accept_building_rules(
    std::optional<std::string_view> argument);

}  // namespace korvane::buildings
