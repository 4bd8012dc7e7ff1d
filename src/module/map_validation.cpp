// The methods that show a build's outcome: validate, issues, generation_notes, read_warnings.
#include <utility>

#include "core/validation/validate_map.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/map_build.hpp"
#include "module/map_receivers.hpp"

namespace korvane::module {

namespace {

constexpr auto kValidate = bind::signature("validate");
constexpr auto kIssues = bind::signature("issues");
constexpr auto kGenerationNotes = bind::signature("generation_notes");
constexpr auto kReadWarnings = bind::signature("read_warnings");

// The body is empty because the work lies in getting the argument: the binding layer builds the
// map, and an invalid one raises there before this runs. Taking a MapState instead would lose the
// check.
bind::PyResult validate(const core::Map&) { return bind::none(); }

// Generates a private copy every time; the caches and the notes stay as they are.
bind::PyResult issues(const MapState& map) {
  // Returns early only when the map does not build at all. A map that builds but breaks rules
  // comes back with its issues in the result, where validate would raise.
  KORVANE_TRY_ASSIGN(const core::Generated generated, interruptible_generate(map));
  return bind::list(generated.issues, [](const core::ValidationIssue& issue) {
    return bind::to_python(issue.message());
  });
}

// The build has to come first: invalidate leaves the notes in place, so a changed map would
// otherwise show those of its earlier state, and a new one none. A build that fails returns its
// error instead of old notes.
bind::PyResult generation_notes(MapState& map) {
  KORVANE_TRY(ensure_built(map));
  return bind::to_python(map.generation_notes);
}

// Reads the state as it stands, so it also answers for a map that does not build. invalidate
// leaves these warnings alone.
bind::PyResult read_warnings(const MapState& map) { return bind::to_python(map.read_warnings); }

}  // namespace

const bind::Method map_validate = bind::method<validate, kValidate>(
    bind::returns("None"),
    "Builds and validates the map, raising if anything is wrong.\n\n"
    "Returns None for a valid map; otherwise raises ValueError listing every issue.");

const bind::Method map_issues = bind::method<issues, kIssues>(
    bind::returns("list[str]"),
    "Everything wrong with the map, as text. Empty when the map is valid.\n\n"
    "Builds the map afresh each time, without keeping the result; raises ValueError\n"
    "when the map does not build at all.");

const bind::Method map_generation_notes = bind::method<generation_notes, kGenerationNotes>(
    bind::returns("list[str]"),
    "Where generating the map's places last departed from a rule.\n\n"
    "One line per departure of the last build: a structure that could not be laid out,\n"
    "a crossing with too little clearance. Builds the map first when it is not built.");

const bind::Method map_read_warnings = bind::method<read_warnings, kReadWarnings>(
    bind::returns("list[str]"),
    "What the file the map was read from said more exactly than the map does.\n\n"
    "Empty for a map made here (and for a file written from a map the IR could hold);\n"
    "otherwise one line per thing the map could not keep. Builds nothing.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_validate, &map_issues, &map_generation_notes,
                                                 &map_read_warnings});

}  // namespace korvane::module
