// The module functions that show the built-in building rule sets.
#include "buildings/building_rules_error.hpp"
#include "buildings/presets.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"

namespace korvane::module {

namespace {

constexpr auto kBuildingPresets = bind::signature("building_presets");

// The set is passed straight to bind::list, whose reference parameter keeps a temporary alive
// until the last name is converted; the names keep the order of the set.
bind::PyResult building_presets() {
  return bind::list(buildings::building_presets(),
                    [](const buildings::BuildingPreset& p) { return bind::to_python(p.name); });
}

constexpr auto kBuildingRules = bind::signature(
    "building_rules", bind::arg<bind::Optional<bind::Str>>("name", bind::none_default));

bind::PyResult building_rules(std::optional<std::string> name) {
  // Only a missing name selects the default: an empty string counts as given and is looked up as
  // it stands. `wanted` is a view into `name` or the constant, so `name` must stay unmoved until
  // the error text is made.
  const std::string_view wanted = name ? std::string_view(*name) : buildings::kDefaultPreset;
  const auto text = buildings::preset_rules_text(wanted);
  if (!text) return support::fail(bind::exception(buildings::unknown_preset(wanted)));
  return bind::to_python(*text);
}

}  // namespace

// Both methods are defined above `registered`, which takes their addresses; statics of one file
// are initialized in the order written, so they are ready when the group is made.
const bind::Method building_presets_function = bind::function<building_presets, kBuildingPresets>(
    bind::returns("list[str]"),
    "The names of the built-in building rule sets.");

const bind::Method building_rules_function = bind::function<building_rules, kBuildingRules>(
    bind::returns("str"),
    "A built-in rule set, as the CGA grammar it is.\n\n"
    "`name` is one of building_presets(), letter case not counting; with no name it is the\n"
    "set generate_buildings() uses when none is named. The point is to start rules of one's\n"
    "own from a preset with a line changed, and pass the text as `rules`.");

// Registered with the module's functions (module/classes.hpp).
const bind::MethodGroup registered(module_functions, {&building_presets_function,
                                                      &building_rules_function});

}  // namespace korvane::module
