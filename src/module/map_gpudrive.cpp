// The GPUDrive methods of Map: export_gpudrive, to_gpudrive_json and gpudrive_warnings.
// Failures while the scenario is prepared (its file, and the arguments laid over it) are
// ValueError, those of the scene and its file RuntimeError.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/write_export.hpp"
#include "core/ids/names.hpp"
#include "core/map/route_refusal.hpp"
#include "gpudrive/gpudrive_export.hpp"
#include "gpudrive/gpudrive_warnings.hpp"
#include "gpudrive/scenario_bounds.hpp"
#include "gpudrive/scene_builder.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/export_frame.hpp"
#include "module/map_build.hpp"
#include "module/number_args.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

using bind::arg;
using bind::none_default;
using gpudrive::GpuDriveError;
using gpudrive::GpuDriveOverrides;
using gpudrive::Scenario;

// Turns a built map and a scenario into a GPUDrive scene, as a file, as a string, or as a list of
// warnings about it. The three methods share prepare_gpudrive_scenario, which starts from the
// map's default scenario, lays a file over it if one is given, then applies the overrides after
// checking them. What comes out is a Prepared, read but not changed by the steps that follow.
// gpudrive_warnings without a scenario is the exception: it skips the preparation and passes no
// scenario on.
constexpr auto kExportGpuDrive = bind::signature(
    "export_gpudrive", arg<bind::OutPath>("path"),
    arg<bind::Optional<bind::Path>>("scenario", none_default),
    arg<bind::Optional<bind::Str>>("name", none_default),
    arg<bind::Optional<bind::Str>>("scenario_id", none_default),
    arg<bind::Optional<bind::UInt64>>("steps", none_default),
    arg<bind::Optional<Number>>("time_step", none_default),
    arg<bind::Optional<Number>>("speed", none_default),
    arg<bind::Optional<bind::Texts>>("route", none_default),
    arg<bind::Bool>("trace", true));
// The same arguments in the same order as export_gpudrive, less path and trace. A default changed
// in one has to be changed in the other for the two to yield the same scene.
constexpr auto kToGpuDriveJson = bind::signature(
    "to_gpudrive_json", arg<bind::Optional<bind::Path>>("scenario", none_default),
    arg<bind::Optional<bind::Str>>("name", none_default),
    arg<bind::Optional<bind::Str>>("scenario_id", none_default),
    arg<bind::Optional<bind::UInt64>>("steps", none_default),
    arg<bind::Optional<Number>>("time_step", none_default),
    arg<bind::Optional<Number>>("speed", none_default),
    arg<bind::Optional<bind::Texts>>("route", none_default));
// Takes no overrides, so the warnings are about the scenario as its file states it.
constexpr auto kGpuDriveWarnings = bind::signature(
    "gpudrive_warnings", arg<bind::Optional<bind::Path>>("scenario", none_default));

// Keeps the message and settles only the Python type. It serves the reading of the scenario file.
bind::PyError value_error(const GpuDriveError& error) {
  return bind::PyError::value_error(error.message());
}

// Serves to_gpudrive_json, which has no ExportCall; export_gpudrive has its errors converted by
// call.checked instead.
bind::PyError runtime_error(const GpuDriveError& error) {
  return bind::PyError::runtime_error(error.message());
}

// A refusal of the argument `name`, as ValueError beginning with it: "steps: ...".
bind::PyError refused(std::string_view name, std::string why) {
  // The reason is made a ValueError first because about_argument works on a whole PyError.
  return about_argument(name, bind::PyError::value_error(std::move(why)));
}

// The arguments that override the scenario, checked as the scene would check them and refused
// as what they are: the argument and its value, not a route that could not be found.
support::Result<void, bind::PyError> check_overrides(const core::Map& map,
                                                     const GpuDriveOverrides& overrides) {
  // Each refusal function returns a reason, or nothing when the value will do. The first reason
  // found ends the check, so with both a bad steps and a bad speed only steps is reported. An
  // override left out is skipped, whatever the scenario holds for it.
  if (overrides.steps) {
    if (auto why = gpudrive::steps_refusal(*overrides.steps)) {
      return support::fail(refused_value("steps", std::move(*why)));
    }
  }
  if (overrides.time_step) {
    if (auto why = gpudrive::time_step_refusal(*overrides.time_step)) {
      return support::fail(refused_value("time_step", std::move(*why)));
    }
  }
  if (overrides.speed) {
    if (auto why = gpudrive::speed_refusal(*overrides.speed)) {
      return support::fail(refused_value("speed", std::move(*why)));
    }
  }
  if (overrides.route) {
    // The route is the one override that needs the built map. Identifiers are qualified first, so
    // that "a" and "lane/a" count as the same lane. This is for the check only: the overrides are
    // const here and keep the caller's spelling.
    if (auto why = core::route_refusal(map, core::qualified_lane_ids(*overrides.route))) {
      return support::fail(refused("route", std::move(*why)));
    }
  }
  return {};
}

// The map is borrowed from the MapState that built it, so a Prepared must not outlive that built
// map or be used after the state is invalidated. The scenario is its own copy.
struct Prepared {
  const core::Map* map = nullptr;
  Scenario scenario;
};

// The built map and the scenario: the map's default, the file laid over it, the overrides.
support::Result<Prepared, bind::PyError> prepare_gpudrive_scenario(
    MapState& state, const std::optional<std::string>& scenario_path,
    const GpuDriveOverrides& overrides) {
  // The map is built first because both the default scenario and the route check need it.
  KORVANE_TRY_ASSIGN(const core::Map* map, ensure_built(state));
  Scenario scenario = gpudrive::default_gpudrive_scenario(*map);
  if (scenario_path) {
    // What the arguments replace is theirs to be held to, not the file's.
    const gpudrive::Replaced replaced{overrides.steps.has_value(),
                                      overrides.time_step.has_value(),
                                      overrides.speed.has_value()};
    // The default scenario is moved in and comes back with the file laid over it. On failure it is
    // spent, which does no harm as the function returns on the next line.
    auto read = gpudrive::read_gpudrive_scenario(*scenario_path, std::move(scenario), replaced);
    if (!read) return support::fail(value_error(read.error()));
    scenario = std::move(read).value();
  }
  // Runs after the file is read, so a faulty file is reported before a faulty argument, and before
  // the overrides are applied, because applying them gives no result that could carry a refusal.
  KORVANE_TRY(check_overrides(*map, overrides));
  // From here on the scenario has its final agents and steps. The limit on samples depends on
  // both, so it cannot be part of check_overrides and has to follow this line.
  gpudrive::apply_gpudrive_overrides(scenario, overrides);
  // The steps given are held to what the scene holds with the agents it drives.
  if (overrides.steps && !gpudrive::scene_holds(scenario.agents.size(), scenario.steps)) {
    // With 50 agents, 200000 steps come to 10000000 samples, just within the limit the doc text
    // gives, and 200001 go over it. Without a steps argument this test is passed over, as its
    // message would name an argument the caller never gave.
    return support::fail(
        refused("steps", gpudrive::too_many_samples(scenario.agents.size(), scenario.steps)));
  }
  return Prepared{map, std::move(scenario)};
}

// Prepares first, then writes the scene and, if asked, its trace inside one ExportCall. The call
// is made after the preparation, so errors in the scenario or the arguments return as they are,
// outside the export frame.
bind::PyResult export_gpudrive(MapState& map, std::string path, std::optional<std::string> scenario,
                               std::optional<std::string> name,
                               std::optional<std::string> scenario_id,
                               std::optional<std::uint64_t> steps, std::optional<double> time_step,
                               std::optional<double> speed,
                               std::optional<std::vector<std::string>> route, bool trace) {
  // The braces fill GpuDriveOverrides by position. name and scenario_id share a type, as do
  // time_step and speed, so a wrong order would compile and quietly swap them.
  KORVANE_TRY_ASSIGN(const Prepared prepared,
                     prepare_gpudrive_scenario(map, scenario,
                                               {std::move(name), std::move(scenario_id), steps,
                                                time_step, speed, std::move(route)}));
  std::optional<std::string> trace_path;
  // This must come before path is moved into write_gpudrive below. For "town.json" the trace goes
  // to "town.json.trace.json".
  if (trace) trace_path = exports::trace_path_beside(path);
  ExportCall call("GPUDrive export");
  return call.run([&]() -> bind::PyResult {
    // This yields the output to be written, or an error; write_map_export below puts the files in
    // place.
    auto made = gpudrive::write_gpudrive(*prepared.map, prepared.scenario, std::move(path),
                                         call.cancellation());
    KORVANE_TRY_ASSIGN(exports::ExportOutput output, call.checked(std::move(made)));
    // The trace path is still empty when trace is false, and then no trace is asked for.
    KORVANE_TRY(call.checked(write_map_export(map, std::move(output), "", std::move(trace_path))));
    return bind::none();
  });
}

// Shares the preparation with export_gpudrive, so both refuse the same arguments in the same way.
// It works without an ExportCall, so no cancellation is handed to the scene builder.
bind::PyResult to_gpudrive_json(MapState& map, std::optional<std::string> scenario,
                                std::optional<std::string> name,
                                std::optional<std::string> scenario_id,
                                std::optional<std::uint64_t> steps,
                                std::optional<double> time_step, std::optional<double> speed,
                                std::optional<std::vector<std::string>> route) {
  KORVANE_TRY_ASSIGN(const Prepared prepared,
                     prepare_gpudrive_scenario(map, scenario,
                                               {std::move(name), std::move(scenario_id), steps,
                                                time_step, speed, std::move(route)}));
  auto json = gpudrive::gpudrive_scene_json(*prepared.map, prepared.scenario);
  // By now the arguments have been accepted, so a failure here concerns the scene itself and is
  // not a ValueError.
  if (!json) return support::fail(runtime_error(json.error()));
  return bind::to_python(*json);
}

// A null scenario tells the collector that none was given; otherwise it gets a pointer to the
// prepared one.
bind::PyResult gpudrive_warnings(MapState& map, std::optional<std::string> scenario) {
  if (!scenario) {
    // Only the built map is needed on this path, so no scenario is prepared here.
    KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));
    return bind::to_python(gpudrive::collect_gpudrive_warnings(*built, nullptr));
  }
  // Empty overrides mark nothing as replaced, so every value in the file answers for itself. A
  // file that cannot be read raises ValueError and does not turn up as a warning.
  KORVANE_TRY_ASSIGN(const Prepared prepared, prepare_gpudrive_scenario(map, scenario, {}));
  // The pointer refers to a local, so it is good only during this call; what is returned is the
  // converted list.
  return bind::to_python(gpudrive::collect_gpudrive_warnings(*prepared.map, &prepared.scenario));
}

}  // namespace

// The signature's order must match the parameters of export_gpudrive after the map. The defaults
// in brackets in the text are written by hand: the signature says only None, and the real values
// come from the default scenario.
const bind::Method map_export_gpudrive = bind::method<export_gpudrive, kExportGpuDrive>(
    bind::returns("None"),
    "Writes the map as a GPUDrive scene: one JSON file holding the map as polylines and\n"
    "the agents driving it as tracks.\n\n"
    "The file goes to `path`, a str or an os.PathLike whose folder exists. `scenario` is the\n"
    "path to a YAML file naming the agents \u2014 the part of a scene that is not the map.\n"
    "Everything after it overrides what the file says, and everything left as `None` keeps\n"
    "it, so a scenario can be used as written or nudged in one place. Without a scenario,\n"
    "one vehicle drives a route found for it.\n\n"
    "`name` and `scenario_id` are the scene's texts (the map's name, or \"korvane\"). `steps`\n"
    "is the number of timesteps (91), from 1 to as many as keep the scene within 10000000\n"
    "samples over its agents; `time_step` is the seconds between two, greater than zero\n"
    "(0.1). `speed` and `route` apply to the first agent, which is the scene's self-driving\n"
    "car: its speed in m/s, zero or more (10), and the lanes it drives, in order, each a\n"
    "lane identifier with or without its \"lane/\" prefix, given as a list or a tuple.\n\n"
    "Also writes `<path>.trace.json` \u2014 which road element each lane and object became,\n"
    "and which lanes each agent drives \u2014 unless `trace` is false.");

// The doc text points to export_gpudrive for the meaning of the arguments, so a change there
// changes what is promised here.
const bind::Method map_to_gpudrive_json = bind::method<to_gpudrive_json, kToGpuDriveJson>(
    bind::returns("str"),
    "The GPUDrive scene as a JSON string, with the same arguments as `export_gpudrive`.\n\n"
    "`scenario`, `name`, `scenario_id`, `steps`, `time_step`, `speed` and `route` mean what\n"
    "they mean there; nothing is written.");

const bind::Method map_gpudrive_warnings = bind::method<gpudrive_warnings, kGpuDriveWarnings>(
    bind::returns("list[str]"),
    "What a GPUDrive export loses, and what its scene runs up against.\n\n"
    "Kept apart from `format_warnings` for the same reason as the ClipGT ones: these are\n"
    "properties of the format \u2014 GPUDrive is a plane, and carries no topology \u2014 so\n"
    "every map reports them, and folding them into the general warnings would make them\n"
    "noise for a caller who never touches GPUDrive. Without a `scenario`, the scene an\n"
    "export without one writes is checked against what GPUDrive's reader keeps; pass the\n"
    "path of the scenario file to have its agents, their routes and their scene checked\n"
    "instead.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_export_gpudrive, &map_to_gpudrive_json,
                                                 &map_gpudrive_warnings});

}  // namespace korvane::module
