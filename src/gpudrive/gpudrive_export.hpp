// The GPUDrive export's entry: the scenario a map starts from, the scenario file laid over it,
// the caller's overrides, and the scene written as JSON text or into a file.
//
//   Scenario scenario = default_gpudrive_scenario(map);
//   KORVANE_TRY_ASSIGN(scenario, read_gpudrive_scenario(path, std::move(scenario)));
//   apply_gpudrive_overrides(scenario, overrides);
//   KORVANE_TRY_ASSIGN(auto output, write_gpudrive(map, std::move(scenario), "scene.json"));
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "gpudrive/gpudrive_error.hpp"
#include "gpudrive/scenario.hpp"
#include "gpudrive/scenario_document.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::gpudrive {

// default_scenario_document named after the map when its name is not empty.
Scenario default_gpudrive_scenario(const core::Map& map);

// The regular file at `path` read whole and laid over `base`, the values `replaced` names
// left to the caller (gpudrive/scenario_document.hpp). A file that cannot be read, is not a
// regular file or is not UTF-8 is a File error "{path}: {why}" (export/input_file.hpp); one
// that the loader refuses is Unusable "{path}: {message}".
support::Result<Scenario, GpuDriveError> read_gpudrive_scenario(std::string_view path,
                                                                Scenario base,
                                                                Replaced replaced = {});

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

// The export of one file at `path` (export/export_output.hpp), format "gpudrive": the scene is
// built while the file is written and its compact JSON goes straight into it. The map must
// outlive the output; a GpuDriveError becomes the export's error with the same sentence. The
// cancellation (none: never) is asked on the caller's thread as the scene is built and
// written, and by write_export.
support::Result<exports::ExportOutput, exports::ExportError> write_gpudrive(
    const core::Map& map, Scenario scenario, std::string path,
    support::Cancellation* cancellation = nullptr);

}  // namespace korvane::gpudrive
