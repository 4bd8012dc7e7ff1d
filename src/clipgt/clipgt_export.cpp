/*
 * Prepares a clip's scenario in stages, from the map's defaults through the scenario file to the
 * caller's overrides, and turns the result into a list of files to write. clip_export builds the
 * tables and the camera frame lists first, so a refusal from either comes back before any output
 * is put together. The Parquet files are not written here: each table moves into a callable that
 * the output carries and that writes it later through the sink.
 */
#include "clipgt/clipgt_export.hpp"

#include <memory>
#include <utility>

#include "clipgt/ego.hpp"
#include "clipgt/layer_tables.hpp"
#include "clipgt/scenario_document.hpp"
#include "core/ids/names.hpp"
#include "export/input_file.hpp"
#include "support/format.hpp"
#include "support/json_writer.hpp"
#include "support/try.hpp"
#include "support/utf8.hpp"
#include "trace/trace_paths.hpp"

namespace korvane::clipgt {

namespace {

using support::fail;
using support::format;

// The frame timestamps as [{"timestamp":0},...].
std::string frame_list_json(const std::vector<EgoPose>& poses) {
  support::JsonWriter json(support::JsonLayout::Compact);
  json.begin_array();
  for (const EgoPose& pose : poses) {
    json.begin_object();
    json.key("timestamp").integer(pose.timestamp_micros);
    json.end_object();
  }
  json.end_array();
  return json.take();
}

}  // namespace

ClipScenario default_clip_scenario(const core::Map& map) {
  ClipScenario scenario;
  const std::string_view name = map.metadata.name ? *map.metadata.name : std::string_view();
  if (name.empty()) {
    scenario.clip_id = "clip";
    return scenario;
  }
  // The loop has no increment because decode_utf8 moves pos past the character it reads. Each
  // refused character therefore gives one "_" however many bytes it takes: "Zürich 1" becomes
  // "Z_rich_1". The narrowing cast is reached only by characters the id accepts.
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = support::decode_utf8(name, pos);
    scenario.clip_id += is_clip_id_character(c) ? static_cast<char>(c) : '_';
  }
  return scenario;
}

support::Result<ClipScenario, ClipGtError> read_clip_scenario(std::string_view path,
                                                              ClipScenario base,
                                                              ClipReplaced replaced) {
  auto text = exports::read_input_text(path);
  if (!text) return fail(std::move(text).error());
  auto scenario = load_clip_scenario(*text, std::move(base), replaced);
  // The loader is given only the text, so the path is put in front of its message here; a failed
  // read already names the path.
  if (!scenario) return fail(ClipGtError::scenario(std::string(path) + ": " + scenario.error()));
  return std::move(scenario).value();
}

void apply_clip_overrides(ClipScenario& scenario, const ClipOverrides& overrides) {
  // Presence decides, not the value: an empty id or a speed of 0 that was given still replaces the
  // scenario's.
  if (overrides.clip_id) scenario.clip_id = *overrides.clip_id;
  if (overrides.frame_rate) scenario.frame_rate = *overrides.frame_rate;
  if (overrides.speed) scenario.speed = *overrides.speed;
  // Replaces the whole route, so a start lane set by the scenario file gives way to the listed
  // lanes.
  if (overrides.route) scenario.route = EgoRoute{core::qualified_lane_ids(*overrides.route)};
}

support::Result<ClipTables, ClipGtError> build_clip_tables(const core::Map& map,
                                                           const ClipScenario& scenario,
                                                           support::Cancellation* cancellation) {
  ClipTables tables;
  tables.trace.format = "clipgt";
  KORVANE_TRY_ASSIGN(tables.layers,
                     build_layer_tables(map, scenario, tables.trace, cancellation));
  return tables;
}

support::Result<std::vector<exports::OutputFile>, ClipGtError> camera_frame_files(
    const core::Map& map, std::string_view directory, std::string_view clip_id,
    const ClipScenario& scenario) {
  std::vector<exports::OutputFile> files;
  // Returning before the ego track is asked for means that a scenario without cameras cannot fail
  // here for want of a route.
  if (scenario.cameras.empty()) return files;
  KORVANE_TRY_ASSIGN(const std::vector<EgoPose> poses, scenario_ego_track(map, scenario));
  const std::string text = frame_list_json(poses);
  for (const ClipCamera& camera : scenario.cameras) {
    std::string name = frame_list_name(clip_id, camera.name);
    // The explicit length of 2 keeps the NUL in the searched set; taken as a plain C string, the
    // literal would end after the slash.
    if (name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
      return fail(exports::ExportError::file(
          trace::join_to_folder(directory, name),
          "a camera's frame list is named after the camera, and this name would leave the "
          "clip's directory"));
    }
    files.push_back({std::move(name), std::vector<std::string>{text}, false});
  }
  return files;
}

support::Result<exports::ExportOutput, exports::ExportError> clip_export(
    const core::Map& map, const ClipScenario& scenario, std::string_view directory,
    ParquetSink& sink, support::Cancellation* cancellation) {
  auto tables = build_clip_tables(map, scenario, cancellation);
  if (!tables) return fail(exports::ExportError(tables.error()));
  auto cameras = camera_frame_files(map, directory, scenario.clip_id, scenario);
  if (!cameras) return fail(exports::ExportError(cameras.error()));
  exports::ExportOutput output;
  output.trace = std::move(tables->trace);
  output.cancellation = cancellation;
  for (LayerTable& layer : tables->layers) {
    // The name is read from the layer before the layer is moved into the shared table below.
    std::string name = format("{}.{}.parquet", scenario.clip_id, layer.layer);
    const std::string path = trace::join_to_folder(directory, name);
    // The table goes once its file is written.
    auto table = std::make_shared<LayerTable>(std::move(layer));
    // The callable owns its table and its own copy of the path, but holds the sink by reference. A
    // shared pointer keeps it copyable, and mutable lets it drop the table. It can run only once,
    // since the pointer is null afterwards.
    exports::FileAtPath file{[&sink, path, table = std::move(table)](
                                 const std::string& temporary) mutable
                             -> support::Result<void, exports::ExportError> {
      auto written = sink.write_parquet(temporary, path, *table);
      // Released before the result is looked at, so a failed write frees the table's memory too.
      table.reset();
      if (!written) return fail(exports::ExportError(written.error()));
      return {};
    }};
    output.files.push_back({std::move(name), std::move(file)});
  }
  for (exports::OutputFile& file : *cameras) output.files.push_back(std::move(file));
  return output;
}

}  // namespace korvane::clipgt
