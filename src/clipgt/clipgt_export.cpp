#include "clipgt/clipgt_export.hpp"

#include <algorithm>
#include <utility>

#include "clipgt/ego.hpp"
#include "clipgt/layer_tables.hpp"
#include "clipgt/scenario_document.hpp"
#include "core/ids/names.hpp"
#include "support/file_io.hpp"
#include "support/format.hpp"
#include "support/json_writer.hpp"
#include "support/path_text.hpp"
#include "support/try.hpp"
#include "support/utf8.hpp"
#include "trace/file_reading.hpp"
#include "trace/trace_paths.hpp"

namespace korvane::clipgt {

namespace {

using support::fail;
using support::format;

bool is_id_character(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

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

ClipGtError io_error(std::string_view path, const support::FileError& error) {
  return ClipGtError::io(error.message(path));
}

}  // namespace

ClipScenario default_clip_scenario(const core::Map& map) {
  ClipScenario scenario;
  const std::string_view name = map.metadata.name ? *map.metadata.name : std::string_view();
  if (name.empty()) {
    scenario.clip_id = "clip";
    return scenario;
  }
  for (std::size_t pos = 0; pos < name.size();) {
    const char32_t c = support::decode_utf8(name, pos);
    scenario.clip_id += is_id_character(c) ? static_cast<char>(c) : '_';
  }
  return scenario;
}

support::Result<ClipScenario, ClipGtError> read_clip_scenario(std::string_view path,
                                                              ClipScenario base) {
  auto text = trace::read_text_file(path);
  if (!text) return fail(ClipGtError::io(text.error().message()));
  auto scenario = load_clip_scenario(*text, std::move(base));
  if (!scenario) {
    return fail(ClipGtError::scenario(support::path_text(path) + ": " + scenario.error()));
  }
  return std::move(scenario).value();
}

void apply_clip_overrides(ClipScenario& scenario, const ClipOverrides& overrides) {
  if (overrides.clip_id) scenario.clip_id = *overrides.clip_id;
  if (overrides.frame_rate) scenario.frame_rate = *overrides.frame_rate;
  if (overrides.speed) scenario.speed = *overrides.speed;
  if (overrides.route) scenario.route = EgoRoute{core::qualified_lane_ids(*overrides.route)};
}

support::Result<void, ClipGtError> check_clip_id(std::string_view clip_id) {
  const bool usable = !clip_id.empty() && std::all_of(clip_id.begin(), clip_id.end(), [](char c) {
    return is_id_character(static_cast<unsigned char>(c)) || c == '_';
  });
  if (!usable) return fail(ClipGtError::clip_id(std::string(clip_id)));
  return {};
}

support::Result<ClipTables, ClipGtError> build_clip_tables(const core::Map& map,
                                                           const ClipScenario& scenario) {
  ClipTables tables;
  tables.trace.format = "clipgt";
  KORVANE_TRY_ASSIGN(tables.layers, build_layer_tables(map, scenario, tables.trace));
  return tables;
}

support::Result<void, ClipGtError> write_clip_parquet_file(const std::string& path,
                                                           const LayerTable& table,
                                                           ParquetSink& sink) {
  return sink.write_parquet(path, table);
}

support::Result<void, ClipGtError> write_camera_frame_files(const core::Map& map,
                                                            std::string_view directory,
                                                            std::string_view clip_id,
                                                            const ClipScenario& scenario) {
  if (scenario.cameras.empty()) return {};
  KORVANE_TRY_ASSIGN(const std::vector<EgoPose> poses, scenario_ego_track(map, scenario));
  const std::string text = frame_list_json(poses);
  for (const ClipCamera& camera : scenario.cameras) {
    std::string camera_word = camera.name;
    std::replace(camera_word.begin(), camera_word.end(), ':', '_');
    const std::string name = format("{}.{}.json", clip_id, camera_word);
    const std::string path = trace::join_to_folder(directory, name);
    if (name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
      return fail(ClipGtError::io(format(
          "{}: a camera's frame list is named after the camera, and this name would leave the "
          "clip's directory",
          support::path_text(path))));
    }
    if (auto written = support::write_whole_file(path, text); !written) {
      return fail(io_error(path, written.error()));
    }
  }
  return {};
}

support::Result<trace::ExportTrace, ClipGtError> write_clip(const core::Map& map,
                                                            const ClipScenario& scenario,
                                                            std::string_view directory,
                                                            ParquetSink& sink) {
  if (auto made = support::make_directories(directory); !made) {
    return fail(io_error(directory, made.error()));
  }
  KORVANE_TRY_ASSIGN(ClipTables tables, build_clip_tables(map, scenario));
  for (LayerTable& table : tables.layers) {
    const std::string path =
        trace::join_to_folder(directory, format("{}.{}.parquet", scenario.clip_id, table.layer));
    KORVANE_TRY(write_clip_parquet_file(path, table, sink));
    tables.trace.files.push_back(path);
    table = LayerTable{};  // its arrays are no longer needed
  }
  KORVANE_TRY(write_camera_frame_files(map, directory, scenario.clip_id, scenario));
  return std::move(tables.trace);
}

}  // namespace korvane::clipgt
