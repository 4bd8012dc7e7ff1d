// The ClipGT export's entry: the scenario a map starts from, the scenario file laid over it,
// the caller's overrides, the clip-id check, the tables, and the clip written into a directory.
//
//   ClipScenario scenario = default_clip_scenario(map);
//   KORVANE_TRY_ASSIGN(scenario, read_clip_scenario(path, std::move(scenario)));
//   apply_clip_overrides(scenario, overrides);
//   KORVANE_TRY(check_clip_id(scenario.clip_id));   // clipgt/scenario_bounds.hpp
//   KORVANE_TRY_ASSIGN(auto output, clip_export(map, scenario, "out/clip", sink));
//   KORVANE_TRY(exports::write_export(map, std::move(output), "out/clip", trace));
//
// A clip is a directory of files named after its clip id: "{clip_id}.{layer}.parquet" per
// layer (written through a ParquetSink, in the layers' order; the trace lists them), and
// "{clip_id}.{camera}.json" per camera (its name with ":" written "_"), each camera's frame
// timestamps as [{"timestamp":0},{"timestamp":33333},...].
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clipgt/clipgt_error.hpp"
#include "clipgt/layer_table.hpp"
#include "clipgt/scenario.hpp"
#include "clipgt/scenario_bounds.hpp"
#include "clipgt/scenario_document.hpp"
#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::clipgt {

// The map's name with every character but an ASCII letter, digit or "-" written "_" as the
// clip id ("clip" for no name or an empty one); no cameras, no route, 30 Hz, 10 m/s.
ClipScenario default_clip_scenario(const core::Map& map);

// The regular file at `path` read whole and laid over `base`, the values `replaced` names left
// to the caller (clipgt/scenario_document.hpp).
// A file that cannot be read, is not a regular file or is not UTF-8 is a File error
// "{path}: {why}" (export/input_file.hpp); one the loader refuses is Scenario
// "{path}: {message}".
support::Result<ClipScenario, ClipGtError> read_clip_scenario(std::string_view path,
                                                              ClipScenario base,
                                                              ClipReplaced replaced = {});

// What a caller gives beside the scenario file; each given one replaces the scenario's.
struct ClipOverrides {
  std::optional<std::string> clip_id;
  std::optional<double> frame_rate;
  std::optional<double> speed;
  std::optional<std::vector<std::string>> route;  // lane names; the route becomes these lanes
};

// Applies the overrides in the order above. Nothing is checked here.
void apply_clip_overrides(ClipScenario& scenario, const ClipOverrides& overrides);

struct ClipTables {
  std::vector<LayerTable> layers;  // in writing order
  trace::ExportTrace trace;        // format "clipgt", no files yet, the rows' links
};

// With a cancellation, asked as build_layer_tables asks it.
support::Result<ClipTables, ClipGtError> build_clip_tables(
    const core::Map& map, const ClipScenario& scenario,
    support::Cancellation* cancellation = nullptr);

// Writes layer tables as Parquet files: Snappy-compressed, with the table's Arrow schema in
// the footer so a reader gets its exact types back.
class ParquetSink {
 public:
  virtual ~ParquetSink() = default;
  // The table written whole at `temporary` (a file made already, which it replaces); its
  // errors name `path`, the file's place in the clip: a File error "{path}: {why}" when the
  // file cannot be written, Tables with the writer's words when it refuses the table.
  virtual support::Result<void, ClipGtError> write_parquet(const std::string& temporary,
                                                           const std::string& path,
                                                           const LayerTable& table) = 0;
};

// One frame list per camera of the scenario, "{clip_id}.{camera}.json" (the camera's name with
// ":" written "_"), the same text in each and not listed in the trace; none (and no ego track)
// without cameras. A file name that would leave the clip's directory is refused as a File
// error naming the path under `directory`.
support::Result<std::vector<exports::OutputFile>, ClipGtError> camera_frame_files(
    const core::Map& map, std::string_view directory, std::string_view clip_id,
    const ClipScenario& scenario);

// The clip as an export (export/export_output.hpp) to be written in `directory`, which the
// caller makes: the tables built here, each layer's "{clip_id}.{layer}.parquet" made through
// `sink` while it is written, in the layers' order and listed in the trace; then the camera
// frame lists. The clip id must have been checked; the map and `sink` must outlive the output.
// The cancellation (none: never) is asked as the tables are built and by write_export.
support::Result<exports::ExportOutput, exports::ExportError> clip_export(
    const core::Map& map, const ClipScenario& scenario, std::string_view directory,
    ParquetSink& sink, support::Cancellation* cancellation = nullptr);

}  // namespace korvane::clipgt
