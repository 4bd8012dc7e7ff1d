// The ClipGT methods of Map: export_clipgt and clipgt_warnings. Failures while the scenario is
// prepared (its file, the arguments laid over it, the clip id) are ValueError; everything met
// while the clip is written is RuntimeError; without pyarrow the export is an ImportError
// before anything is made.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clipgt/clipgt_export.hpp"
#include "clipgt/clipgt_warnings.hpp"
#include "clipgt/scenario_bounds.hpp"
#include "core/ids/names.hpp"
#include "core/map/route_refusal.hpp"
#include "export/made_folders.hpp"
#include "export/write_export.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/export_frame.hpp"
#include "module/map_build.hpp"
#include "module/number_args.hpp"
#include "module/parquet_sink.hpp"
#include "support/file_io.hpp"
#include "support/format.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

using bind::arg;
using bind::none_default;
using clipgt::ClipOverrides;
using clipgt::ClipScenario;

constexpr auto kExportClipGt = bind::signature(
    "export_clipgt", arg<bind::OutPath>("directory"),
    arg<bind::Optional<bind::Path>>("scenario", none_default),
    arg<bind::Optional<bind::Str>>("clip_id", none_default),
    arg<bind::Optional<Number>>("frame_rate", none_default),
    arg<bind::Optional<Number>>("speed", none_default),
    arg<bind::Optional<bind::Texts>>("route", none_default),
    arg<bind::Bool>("trace", true));
constexpr auto kClipGtWarnings = bind::signature(
    "clipgt_warnings", arg<bind::Optional<bind::Path>>("scenario", none_default));

// The arguments that override the scenario, checked as the clip would check them (the clip
// id is checked once the scenario is whole) and refused as what they are, beginning with the
// argument and its value: "frame_rate is 0 Hz, lower than a clip is timed at (at least
// 0.00001 Hz)".
support::Result<void, bind::PyError> check_overrides(const core::Map& map,
                                                     const ClipOverrides& overrides) {
  if (overrides.frame_rate) {
    if (auto why = clipgt::frame_rate_refusal(*overrides.frame_rate)) {
      return support::fail(refused_value("frame_rate", std::move(*why)));
    }
  }
  if (overrides.speed) {
    if (auto why = clipgt::ego_speed_refusal(*overrides.speed)) {
      return support::fail(refused_value("speed", std::move(*why)));
    }
  }
  if (overrides.route) {
    if (auto why = core::route_refusal(map, core::qualified_lane_ids(*overrides.route))) {
      return support::fail(
          about_argument("route", bind::PyError::value_error(std::move(*why))));
    }
  }
  return {};
}

struct Prepared {
  const core::Map* map = nullptr;
  ClipScenario scenario;
};

// The built map and the clip's scenario: the map's default, the file laid over it, the
// overrides.
support::Result<Prepared, bind::PyError> prepare_clipgt_scenario(
    MapState& state, const std::optional<std::string>& scenario_path,
    const ClipOverrides& overrides) {
  KORVANE_TRY_ASSIGN(const core::Map* map, ensure_built(state));
  ClipScenario scenario = clipgt::default_clip_scenario(*map);
  if (scenario_path) {
    // What the arguments replace is theirs to be held to, not the file's.
    const clipgt::ClipReplaced replaced{overrides.clip_id.has_value(),
                                        overrides.frame_rate.has_value(),
                                        overrides.speed.has_value()};
    auto read = clipgt::read_clip_scenario(*scenario_path, std::move(scenario), replaced);
    if (!read) return support::fail(bind::PyError::value_error(read.error().message()));
    scenario = std::move(read).value();
  }
  KORVANE_TRY(check_overrides(*map, overrides));
  clipgt::apply_clip_overrides(scenario, overrides);
  // The file's cameras were held to the frame lists' names with its own clip id; one the
  // caller gives names them in its stead.
  if (scenario_path && overrides.clip_id) {
    if (auto why = clipgt::camera_names_refusal(scenario.cameras, scenario.clip_id)) {
      return support::fail(bind::PyError::value_error(
          clipgt::ClipGtError::scenario(*scenario_path + ": " + *why).message()));
    }
  }
  return Prepared{map, std::move(scenario)};
}

bind::PyResult export_clipgt(MapState& map, std::string directory,
                             std::optional<std::string> scenario,
                             std::optional<std::string> clip_id,
                             std::optional<double> frame_rate, std::optional<double> speed,
                             std::optional<std::vector<std::string>> route, bool trace) {
  const bool id_given = clip_id.has_value();
  KORVANE_TRY_ASSIGN(const Prepared prepared,
                     prepare_clipgt_scenario(
                         map, scenario, {std::move(clip_id), frame_rate, speed, std::move(route)}));
  const std::string& id = prepared.scenario.clip_id;
  if (auto checked = clipgt::check_clip_id(id); !checked) {
    // A scenario file's id was held to the same bounds as it was read, so an id no one gave is
    // the map's name made into one, which can only be too long.
    if (!id_given) {
      return support::fail(bind::PyError::value_error(support::format(
          "{}; this one is the map's name, as no clip_id is given", checked.error().message())));
    }
    return support::fail(
        about_argument("clip_id", bind::PyError::value_error(checked.error().message())));
  }
  KORVANE_TRY_ASSIGN(PyArrowParquetSink sink, PyArrowParquetSink::load());
  ExportCall call("ClipGT export");
  // An exception pyarrow raised (KeyboardInterrupt among them) as it was raised.
  const auto failed = [&](const exports::ExportError& error) {
    return support::fail(sink.raised_or(call.error(error)));
  };
  return call.run([&]() -> bind::PyResult {
    // The folders made for the clip are taken away again when it fails.
    auto folders = exports::MadeFolders::make(directory);
    if (!folders) return failed(folders.error());
    exports::FingerprintAhead ahead = map_fingerprint_ahead(map, trace);
    bind::PyResult done = [&]() -> bind::PyResult {
      auto output = clipgt::clip_export(*prepared.map, prepared.scenario, directory, sink,
                                        call.cancellation());
      if (!output) return failed(output.error());
      std::optional<std::string> trace_path;
      if (trace) trace_path = exports::trace_path_in(directory, id, output->trace.format);
      auto written = write_map_export(map, std::move(output).value(), directory,
                                      std::move(trace_path), std::move(ahead));
      if (!written) return failed(written.error());
      folders->keep();
      return bind::to_python(id);
    }();
    keep_pending(map, ahead);
    return done;
  });
}

bind::PyResult clipgt_warnings(MapState& map, std::optional<std::string> scenario) {
  if (!scenario) {
    KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));
    return bind::to_python(clipgt::collect_clipgt_warnings(*built, nullptr));
  }
  KORVANE_TRY_ASSIGN(const Prepared prepared, prepare_clipgt_scenario(map, scenario, {}));
  return bind::to_python(clipgt::collect_clipgt_warnings(*prepared.map, &prepared.scenario));
}

}  // namespace

const bind::Method map_export_clipgt = bind::method<export_clipgt, kExportClipGt>(
    bind::returns("str"),
    "Writes the map as a ClipGT clip: a directory of per-layer parquet files.\n\n"
    "Returns the clip id, which names every file of the clip in `directory` (a str or an\n"
    "os.PathLike, created with its parents when missing): `clip_id` when given, ASCII\n"
    "letters, digits, \"-\" and \"_\" only, otherwise the map's own name reduced to\n"
    "something a file name can hold (\"clip\" for a map without one); either at most 226\n"
    "bytes.\n\n"
    "`scenario` is the path to a YAML file naming the ego route and the camera rig \u2014 the\n"
    "two parts of a clip that are not the map. Every argument after it overrides what the\n"
    "file says, and everything left as `None` keeps it, so a scenario can be used as\n"
    "written or nudged in one place. `frame_rate` is the clip's, in Hz, at least 0.00001\n"
    "(30 without a scenario); `speed` is the ego vehicle's, in m/s, at least 0.000001 (10);\n"
    "`route` is the lanes it drives, in order, each a lane identifier with or without its\n"
    "\"lane/\" prefix, given as a list or a tuple (found when no one gives it).\n\n"
    "Also writes `<clip id>.clipgt.trace.json` \u2014 which row of which layer each lane,\n"
    "object and junction became \u2014 unless `trace` is false. The parquet files are\n"
    "written through pyarrow, which installs with the package.");

const bind::Method map_clipgt_warnings = bind::method<clipgt_warnings, kClipGtWarnings>(
    bind::returns("list[str]"),
    "What a ClipGT export loses, and what its scenario leaves out.\n\n"
    "Kept apart from `format_warnings` because these are properties of the format rather\n"
    "than of the map: ClipGT carries no topology, so any map with a connection reports it,\n"
    "and folding that into the general warnings would make them noise for a caller who\n"
    "never touches ClipGT. Pass the path of the `scenario` file to have its route and rig\n"
    "checked too: a file the export would refuse (a camera value out of its range, two\n"
    "cameras sharing one frame list) is refused here alike, with the same ValueError. Last\n"
    "come the steps in height the ego route climbs (the scenario's, or the one the export\n"
    "finds), each with its size and place, and, where the map's geometry gives the ego no\n"
    "track, that the export will refuse the map, naming the lane, its road and the station.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_export_clipgt, &map_clipgt_warnings});

}  // namespace korvane::module
