/*
 * Takes a map and a scenario to a GPUDrive scene in JSON. The scenario is prepared in layers, each
 * replacing values of the one before, so defaults, file and overrides must be applied in that
 * order. The scene is then built and serialized, either into a string at once or inside a writer
 * that runs when the output is written.
 */
#include "gpudrive/gpudrive_export.hpp"

#include <utility>

#include "core/ids/names.hpp"
#include "export/input_file.hpp"
#include "gpudrive/scenario_document.hpp"
#include "gpudrive/scene_builder.hpp"
#include "gpudrive/scene_json.hpp"
#include "support/json_writer.hpp"
#include "support/try.hpp"

namespace korvane::gpudrive {

namespace {

// The scene's text goes into the file in runs of about this size as it is written.
constexpr std::size_t kRunBytes = std::size_t{1} << 16;

// A second call finds the agent the first one appended, so a speed and a route given together land
// on the same agent. The reference points into the vector and does not survive its growth.
ScenarioAgent& first_agent(Scenario& scenario) {
  if (scenario.agents.empty()) scenario.agents.push_back(default_scenario_agent());
  return scenario.agents.front();
}

}  // namespace

Scenario default_gpudrive_scenario(const core::Map& map) {
  Scenario scenario = default_scenario_document();
  if (map.metadata.name && !map.metadata.name->empty()) {
    scenario.name = *map.metadata.name;
    scenario.scenario_id = *map.metadata.name;
  }
  return scenario;
}

support::Result<Scenario, GpuDriveError> read_gpudrive_scenario(std::string_view path,
                                                                Scenario base,
                                                                Replaced replaced) {
  auto text = exports::read_input_text(path);
  if (!text) return support::fail(std::move(text).error());
  auto scenario = parse_gpudrive_scenario(*text, std::move(base), replaced);
  // The path is put before the bare text, not before message(), which would repeat the fixed
  // sentence. Other kinds pass through unchanged.
  if (!scenario && scenario.error().kind == GpuDriveError::Kind::Unusable) {
    return support::fail(GpuDriveError::unusable(
        std::string(path) + ": " + std::move(scenario).error().text));
  }
  return scenario;
}

void apply_gpudrive_overrides(Scenario& scenario, const GpuDriveOverrides& overrides) {
  if (overrides.name) scenario.name = *overrides.name;
  if (overrides.scenario_id) scenario.scenario_id = *overrides.scenario_id;
  if (overrides.steps) scenario.steps = *overrides.steps;
  if (overrides.time_step) scenario.time_step = *overrides.time_step;
  if (overrides.speed) first_agent(scenario).speed = *overrides.speed;
  if (overrides.route) first_agent(scenario).route = core::qualified_lane_ids(*overrides.route);
}

support::Result<std::string, GpuDriveError> gpudrive_scene_json(const core::Map& map,
                                                                const Scenario& scenario) {
  KORVANE_TRY_ASSIGN(const SceneBuild build, build_gpudrive_scene(map, scenario));
  return scene_json(build.scene);
}

support::Result<exports::ExportOutput, exports::ExportError> write_gpudrive(
    const core::Map& map, Scenario scenario, std::string path,
    support::Cancellation* cancellation) {
  exports::ExportOutput output;
  output.trace.format = "gpudrive";
  output.cancellation = cancellation;
  // The scenario is moved into the writer but the map is held by reference. Building happens when
  // the writer runs, so a scene that cannot be built fails there and not in this function's own
  // result.
  exports::FileWriter writer = [&map, scenario = std::move(scenario), cancellation](
                                   support::TextSink& out, trace::ExportTrace* trace,
                                   std::vector<std::string>&)
      -> support::Result<void, exports::ExportError> {
    KORVANE_TRY_ASSIGN(SceneBuild build, build_gpudrive_scene(map, scenario, cancellation));
    support::JsonWriter json(support::JsonLayout::Compact);
    json.drain_into(out, kRunBytes);
    write_scene_json(build.scene, json, cancellation);
    // The writing call gives back no result here, so a cancellation during it has to be asked for
    // before the output is completed.
    KORVANE_TRY(exports::stop_if_asked(cancellation));
    // Appends what the writer still holds after its last drained run; without it the end of the
    // JSON would be lost.
    out.append(json.take());
    // The trace is optional, and its links can be moved out because the build is not used again.
    if (trace != nullptr) trace->links = std::move(build.trace.links);
    return {};
  };
  output.files.push_back({std::move(path), std::move(writer)});
  return output;
}

}  // namespace korvane::gpudrive
