// Build on demand, and the methods that show its outcome: validate, issues,
// generation_notes, read_warnings.
#include "module/map_build.hpp"

#include <memory>
#include <utility>
#include <variant>

#include "core/builder/build_map.hpp"
#include "core/validation/validate_map.hpp"
#include "environment/build_sites_and_land.hpp"
#include "module/bind/bind.hpp"
#include "module/errors.hpp"

namespace korvane::module {

core::ValidationOptions map_validation_options() {
  core::ValidationOptions options;
  options.clearance = 4.5;
  options.tolerance = 0.001;
  options.width_tolerance = 0.02;
  return options;
}

support::Result<BuildOutput, bind::PyError> build(const MapState& state) {
  BuildOutput out;
  if (const auto* generated = std::get_if<GeneratedOrigin>(&state.origin)) {
    auto built = core::build_map(*generated->description);
    if (!built) return support::fail(bind::exception(built.error()));
    out.map = std::move(built).value();
  } else {
    out.map = *std::get<ReadOrigin>(state.origin).map;
  }
  environment::EnvironmentSpec spec = state.environment;
  spec.building_rules = state.building_rules;
  spec.building_seed = state.building_seed;
  if (state.ground) {
    spec.ground = *state.ground;
    spec.ground_seed = state.ground->seed;
  }
  if (!environment::stage_needed(spec)) return out;
  auto outcome = environment::build_sites_and_land(out.map, spec);
  if (!outcome) return support::fail(bind::exception(outcome.error()));
  out.notes = std::move(outcome.value().notes);
  return out;
}

support::Result<const core::Map*, bind::PyError> ensure_built(MapState& state) {
  if (state.built) return state.built.get();
  auto built = build(state);
  if (!built) return support::fail(std::move(built).error());
  state.generation_notes = std::move(built.value().notes);
  const auto issues = core::validate_map(built.value().map, map_validation_options());
  if (!issues.empty()) {
    return support::fail(bind::PyError::value_error(core::validation_failure_text(issues)));
  }
  state.built = std::make_unique<core::Map>(std::move(built.value().map));
  return state.built.get();
}

namespace {

constexpr auto kValidate = bind::signature("validate");
constexpr auto kIssues = bind::signature("issues");
constexpr auto kGenerationNotes = bind::signature("generation_notes");
constexpr auto kReadWarnings = bind::signature("read_warnings");

bind::PyResult validate(MapState& map) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  return bind::none();
}

// Builds a private copy every time; the caches and the notes stay as they are.
bind::PyResult issues(const MapState& map) {
  auto built = build(map);
  if (!built) return support::fail(std::move(built).error());
  const auto found = core::validate_map(built.value().map, map_validation_options());
  return bind::list(found, [](const core::ValidationIssue& issue) {
    return bind::to_python(issue.message());
  });
}

bind::PyResult generation_notes(MapState& map) {
  auto built = ensure_built(map);
  if (!built) return support::fail(std::move(built).error());
  return bind::to_python(map.generation_notes);
}

bind::PyResult read_warnings(const MapState& map) {
  if (const auto* read = std::get_if<ReadOrigin>(&map.origin)) {
    return bind::to_python(read->warnings);
  }
  return bind::to_python(std::vector<std::string>{});
}

}  // namespace

extern const bind::Method map_validate = bind::method<validate, kValidate>(
    "Builds and validates the map, raising if anything is wrong.\n\n"
    "Returns None for a valid map; otherwise raises ValueError listing every issue.");

extern const bind::Method map_issues = bind::method<issues, kIssues>(
    "Everything wrong with the map, as text. Empty when the map is valid.\n\n"
    "Builds the map afresh each time, without keeping the result; raises ValueError\n"
    "when the map does not build at all.");

extern const bind::Method map_generation_notes = bind::method<generation_notes, kGenerationNotes>(
    "Where generating the map's places last departed from a rule.\n\n"
    "One line per departure of the last build: a structure that could not be laid out,\n"
    "a crossing with too little clearance. Builds the map first when it is not built.");

extern const bind::Method map_read_warnings = bind::method<read_warnings, kReadWarnings>(
    "What the file the map was read from said more exactly than the map does.\n\n"
    "Empty for a map made here (and for a file written from a map the IR could hold);\n"
    "otherwise one line per thing the map could not keep. Builds nothing.");

}  // namespace korvane::module
