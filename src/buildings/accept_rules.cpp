/*
 * Settles which grammar text an optional argument means and compiles it only as a test, so text is
 * returned just when it compiles.
 */
#include "buildings/accept_rules.hpp"

#include "buildings/compile_rules.hpp"
#include "buildings/presets.hpp"
#include "support/fault.hpp"
#include "support/try.hpp"

namespace korvane::buildings {

support::Result<std::string, BuildingRulesError> accept_building_rules(
    std::optional<std::string_view> argument) {
  std::string text;
  if (argument) {
    KORVANE_TRY_ASSIGN(text, resolve_building_rules(*argument));
  } else {
    const auto preset = preset_rules_text(kDefaultPreset);
    // A missing default would be the program's fault, not the caller's.
    KORVANE_ASSERT(preset.has_value(), "the default rule set is built in");
    text = std::string(*preset);
  }
  KORVANE_TRY(compile_building_rules(text));
  return text;
}

}  // namespace korvane::buildings
