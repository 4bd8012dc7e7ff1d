// The GPUDrive export's entry: the scenario a map starts from, the scenario file laid over it,
// the caller's overrides, and the scene written as JSON text or into a file.
//
//   Scenario scenario = default_gpudrive_scenario(map);
//   KORVANE_TRY_ASSIGN(scenario, read_gpudrive_scenario(path, std::move(scenario)));
//   apply_gpudrive_overrides(scenario, overrides);
//   KORVANE_TRY_ASSIGN(auto trace, write_gpudrive_file(map, scenario, "scene.json"));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/map.hpp"
#include "gpudrive/gpudrive_error.hpp"
#include "gpudrive/scenario.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::gpudrive {

// default_scenario_document named after the map when its name is not empty.
Scenario default_gpudrive_scenario(const core::Map& map);

// The regular file at `path` read whole and laid over `base`. A file that cannot be read, is
// not a regular file or is not UTF-8 is Io "{path}: {why}"; one that the loader refuses is
// Unusable "{path}: {message}".
support::Result<Scenario, GpuDriveError> read_gpudrive_scenario(std::string_view path,
                                                                Scenario base);

// What a caller gives beside the scenario file; each replaces what the scenario holds.
struct GpuDriveOverrides {
  std::optional<std::string> name;
  std::optional<std::string> scenario_id;
  std::optional<std::uint64_t> steps;
  std::optional<double> time_step;
  std::optional<double> speed;                    // the first agent's
  std::optional<std::vector<std::string>> route;  // the first agent's lanes
};

// Applies the overrides in the order above. `speed` and `route` touch only the first agent,
// appending a default one to a scenario without agents. Nothing is checked here.
void apply_gpudrive_overrides(Scenario& scenario, const GpuDriveOverrides& overrides);

// The scene's compact JSON text.
support::Result<std::string, GpuDriveError> gpudrive_scene_json(const core::Map& map,
                                                                const Scenario& scenario);

// The scene written whole at `path` (created or truncated; its folder must exist), or nothing
// written when it cannot be built. Returns the trace with `path` as its one file; a failed
// write is Io "{path}: {the system's description} (os error {n})".
support::Result<trace::ExportTrace, GpuDriveError> write_gpudrive_file(const core::Map& map,
                                                                       const Scenario& scenario,
                                                                       const std::string& path);

}  // namespace korvane::gpudrive
