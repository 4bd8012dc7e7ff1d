// The ClipGT export's entry: the scenario a map starts from, the scenario file laid over it,
// the caller's overrides, the clip-id check, the tables, and the clip written into a directory.
//
//   ClipScenario scenario = default_clip_scenario(map);
//   KORVANE_TRY_ASSIGN(scenario, read_clip_scenario(path, std::move(scenario)));
//   apply_clip_overrides(scenario, overrides);
//   KORVANE_TRY(check_clip_id(scenario.clip_id));
//   KORVANE_TRY_ASSIGN(auto trace, write_clip(map, scenario, "out/clip", sink));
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
#include "core/map/map.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::clipgt {

// The map's name with every character but an ASCII letter, digit or "-" written "_" as the
// clip id ("clip" for no name or an empty one); no cameras, no route, 30 Hz, 10 m/s.
ClipScenario default_clip_scenario(const core::Map& map);

// The regular file at `path` read whole and laid over `base` (clipgt/scenario_document.hpp).
// A file that cannot be read, is not a regular file or is not UTF-8 is Io "{path}: {why}"; one
// the loader refuses is Scenario "{path}: {message}".
support::Result<ClipScenario, ClipGtError> read_clip_scenario(std::string_view path,
                                                              ClipScenario base);

// What a caller gives beside the scenario file; each given one replaces the scenario's.
struct ClipOverrides {
  std::optional<std::string> clip_id;
  std::optional<double> frame_rate;
  std::optional<double> speed;
  std::optional<std::vector<std::string>> route;  // lane names; the route becomes these lanes
};

// Applies the overrides in the order above. Nothing is checked here.
void apply_clip_overrides(ClipScenario& scenario, const ClipOverrides& overrides);

// The id when it is not empty and holds only ASCII letters, digits, "-" and "_"; ClipId
// otherwise.
support::Result<void, ClipGtError> check_clip_id(std::string_view clip_id);

struct ClipTables {
  std::vector<LayerTable> layers;  // in writing order
  trace::ExportTrace trace;        // format "clipgt", no files yet, the rows' links
};

support::Result<ClipTables, ClipGtError> build_clip_tables(const core::Map& map,
                                                           const ClipScenario& scenario);

// Writes layer tables as Parquet files: Snappy-compressed, with the table's Arrow schema in
// the footer so a reader gets its exact types back.
class ParquetSink {
 public:
  virtual ~ParquetSink() = default;
  // The table written whole at `path`, replacing any file there. Io "{path}: {why}" when the
  // file cannot be made or finished, Tables with the writer's words when it refuses the table.
  virtual support::Result<void, ClipGtError> write_parquet(const std::string& path,
                                                           const LayerTable& table) = 0;
};

support::Result<void, ClipGtError> write_clip_parquet_file(const std::string& path,
                                                           const LayerTable& table,
                                                           ParquetSink& sink);

// One frame list per camera of the scenario in `directory`, the same text in each; nothing
// (and no ego track) without cameras. A failed write is Io "{path}: {why}" and ends the
// writing; the files before it stay. A file name that would leave the directory is refused.
support::Result<void, ClipGtError> write_camera_frame_files(const core::Map& map,
                                                            std::string_view directory,
                                                            std::string_view clip_id,
                                                            const ClipScenario& scenario);

// The clip in `directory` (made with its parents): the tables built, each written as
// "{clip_id}.{layer}.parquet", then the camera frame lists. Returns the trace with the Parquet
// files in layer order. The clip id must have been checked. Files written before a failure
// stay.
support::Result<trace::ExportTrace, ClipGtError> write_clip(const core::Map& map,
                                                            const ClipScenario& scenario,
                                                            std::string_view directory,
                                                            ParquetSink& sink);

}  // namespace korvane::clipgt
