// The CARLA methods of Map: export_carla, carla_warnings and export_pointcloud_map. All build their options with
// carla_options_from_args, which builds the map first (its ValueError passes through) and then
// reads the `buildings` word; a package that cannot be written is RuntimeError with the
// CarlaError's sentence.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "carla/carla_names.hpp"
#include "carla/carla_options.hpp"
#include "carla/package/carla_warnings.hpp"
#include "carla/package/carla_package.hpp"
#include "carla/pointcloud/pointcloud_map.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"
#include "export/write_export.hpp"
#include "module/bind/bind.hpp"
#include "module/carla_args.hpp"
#include "module/classes.hpp"
#include "module/export_frame.hpp"
#include "module/errors.hpp"
#include "module/map_build.hpp"
#include "module/number_args.hpp"
#include "module/signal_check.hpp"
#include "support/ascii.hpp"
#include "support/format.hpp"
#include "support/path_text.hpp"
#include "support/try.hpp"
#include "support/utf8.hpp"

namespace korvane::module {

using carla::BuildingsPlacement;
using carla::CarlaExportOptions;

// Turns the `buildings` argument into a placement. The word is compared whole after ASCII
// lower-casing, with no trimming: "In-Map" becomes "in-map" and gives InMap, while " props" with
// its leading space is refused.
support::Result<std::optional<BuildingsPlacement>, bind::PyError> carla_buildings_word(
    const std::optional<std::string>& word) {
  // No word is a success holding an empty optional, not an error, so the caller can tell "not
  // given" from a choice and keep its default.
  if (!word) return std::optional<BuildingsPlacement>{};
  // The lowered copy is also what the refusal quotes, so "Roof" is reported as `roof`.
  const std::string lower = support::ascii_lower(*word);
  for (std::string_view in_map : {"in_map", "in-map", "map"}) {
    if (lower == in_map) return std::optional{BuildingsPlacement::InMap};
  }
  for (std::string_view props : {"props", "prop"}) {
    if (lower == props) return std::optional{BuildingsPlacement::Props};
  }
  for (std::string_view omitted : {"omitted", "none", "off"}) {
    if (lower == omitted) return std::optional{BuildingsPlacement::Omitted};
  }
  // Reached only when none of the three lists matched. about_argument ties the ValueError to
  // `buildings`, and a new placement or spelling needs its words both in a list above and, where
  // it is the main one, in this sentence.
  return support::fail(about_argument(
      "buildings", bind::PyError::value_error(support::format(
                       "`{}` is not a place to put buildings: `in_map` stands them in the level "
                       "and lets CARLA tag them Terrain, `props` has them tagged Buildings and "
                       "not placed, `omitted` leaves them out",
                       lower))));
}

// Works in two layers: the name selects a complete set of defaults, then each argument that was
// given replaces its own field. The result carries the map pointer ensure_built returned beside
// the options, so callers work on the same built map the name was read from.
support::Result<CarlaArgsResult, bind::PyError> carla_options_from_args(MapState& state,
                                                                        const CarlaArgs& args) {
  KORVANE_TRY_ASSIGN(const core::Map* map, ensure_built(state));
  CarlaExportOptions options;
  // Each branch assigns the whole options object, so this choice has to come before the single
  // fields are set; moved below them it would wipe them out. A name given by the caller wins even
  // when it is blank, since only the map's own name is tested for white space.
  if (args.name) {
    options = carla::carla_options_default(*args.name);
  } else if (const auto& own = map->metadata.name;
             own && !support::trim_white_space(*own).empty()) {
    // Trimming serves the test alone; the map's name is passed on with its surrounding white
    // space.
    options = carla::carla_options_default(*own);
  } else {
    options = carla::carla_options_default("korvane");
  }
  // A given package name is made CARLA-safe here because it bypasses carla_options_default, which
  // has already run with the name.
  if (args.package) options.package = carla::carla_safe_name(*args.package);
  KORVANE_TRY_ASSIGN(const std::optional<BuildingsPlacement> buildings,
                     carla_buildings_word(args.buildings));
  // The placement that came with the defaults stays when no word was given.
  if (buildings) options.buildings = *buildings;
  // The test is for presence, not truth: a given false is stored, and only a missing argument
  // keeps the default.
  if (args.use_carla_materials) options.use_carla_materials = *args.use_carla_materials;
  // Zero counts as given here and in the next two lines, so a kerb_height of 0 replaces the
  // default height instead of falling back to it.
  if (args.kerb_height) options.surface.kerb_height = *args.kerb_height;
  if (args.verge_width) options.surface.verge_width = *args.verge_width;
  if (args.ground_extent) options.surface.ground_extent = *args.ground_extent;
  // The argument can only switch furniture off, by emptying the optional that holds its settings.
  // Both true and None leave whatever the defaults put there.
  if (args.furniture && !*args.furniture) options.furniture.reset();
  return CarlaArgsResult{map, std::move(options)};
}

namespace {

using bind::arg;
using bind::none_default;

// The entries stand in the order of export_carla's parameters after `map`, and both lists have to
// change together. None as the default lets the function see which arguments were left out, so the
// real default values stay with the options; `directory` is required and `trace` is a plain bool.
constexpr auto kExportCarla = bind::signature(
    "export_carla", arg<bind::OutPath>("directory"),
    arg<bind::Optional<bind::Str>>("name", none_default),
    arg<bind::Optional<bind::Str>>("package", none_default),
    arg<bind::Optional<bind::Str>>("buildings", none_default),
    arg<bind::Optional<bind::Bool>>("use_carla_materials", none_default),
    arg<bind::Optional<Length>>("kerb_height", none_default),
    arg<bind::Optional<Length>>("verge_width", none_default),
    arg<bind::Optional<Length>>("ground_extent", none_default),
    arg<bind::Optional<bind::Bool>>("furniture", none_default),
    arg<bind::Optional<bind::FsStr>>("carla_root", none_default),
    arg<bind::Optional<bind::FsStr>>("engine", none_default),
    arg<bind::Optional<SunAltitude>>("sun_altitude", none_default),
    arg<bind::Optional<Number>>("sun_azimuth", none_default), arg<bind::Bool>("trace", true));
// Has no `package`, `use_carla_materials`, `furniture` or `trace`. `spacing` and `cell_size` are
// read as plain numbers, and their ranges are checked in the function body by
// pointcloud_settings_refusal.
constexpr auto kExportPointcloudMap = bind::signature(
    "export_pointcloud_map", arg<bind::OutPath>("directory"),
    arg<bind::Optional<bind::Str>>("name", none_default),
    arg<bind::Optional<bind::Str>>("buildings", none_default),
    arg<bind::Optional<Length>>("kerb_height", none_default),
    arg<bind::Optional<Length>>("verge_width", none_default),
    arg<bind::Optional<Length>>("ground_extent", none_default),
    arg<bind::Optional<Number>>("spacing", none_default),
    arg<bind::Optional<Number>>("cell_size", none_default));
// Repeats the run of export_carla's arguments from `name` to `furniture`, same types and order, so
// a call can be given the same values as the export it asks about.
constexpr auto kCarlaWarnings = bind::signature(
    "carla_warnings", arg<bind::Optional<bind::Str>>("name", none_default),
    arg<bind::Optional<bind::Str>>("package", none_default),
    arg<bind::Optional<bind::Str>>("buildings", none_default),
    arg<bind::Optional<bind::Bool>>("use_carla_materials", none_default),
    arg<bind::Optional<Length>>("kerb_height", none_default),
    arg<bind::Optional<Length>>("verge_width", none_default),
    arg<bind::Optional<Length>>("ground_extent", none_default),
    arg<bind::Optional<bind::Bool>>("furniture", none_default));

// The variable's value when it is set and valid UTF-8 (an empty value included).
std::optional<std::string> environment_text(const char* variable) {
  const char* value = std::getenv(variable);
  // The null test has to come first, as is_utf8 must not be handed a null pointer. Text that is
  // not UTF-8 is treated like an unset variable, without an error.
  if (value == nullptr || !support::is_utf8(value)) return std::nullopt;
  // Copied because the storage getenv points to belongs to the environment and may change with it.
  return std::string(value);
}

// Builds the dict export_carla returns. The keys are what Python callers read, so renaming one
// changes the interface.
bind::PyResult package_dict(const carla::CarlaPackage& package) {
  // Keeps a missing path missing, for the three parts a package may lack: props, furniture and map
  // logic.
  const auto text = [](const std::optional<std::string>& path) -> std::optional<std::string> {
    if (!path) return std::nullopt;
    return support::path_text(*path);
  };
  bind::Dict labels;
  for (const auto& [label, count] : package.labels) {
    // Labels without meshes get no key: a label counted 12 times appears with 12, one counted 0
    // times is absent, so a reader has to take a missing label as zero.
    if (count > 0) labels.set(carla::kCarlaLabelWords.word(label), count);
  }
  std::vector<std::string> textures;
  textures.reserve(package.textures_to_fetch.size());
  // Only the path of each texture is passed on to Python; the rest of the fetch entry stays
  // behind.
  for (const carla::TextureFetch& file : package.textures_to_fetch) textures.push_back(file.path);
  bind::Dict dict;
  dict.set("descriptor", support::path_text(package.descriptor))
      .set("script", support::path_text(package.script))
      .set("obj", support::path_text(package.obj))
      .set("fbx", support::path_text(package.fbx))
      .set("xodr", support::path_text(package.xodr))
      .set("props", text(package.props))
      .set("furniture", text(package.furniture))
      .set("map_logic", text(package.map_logic))
      .set("lights", package.lights)
      .set("signs", package.signs)
      .set("meshes", package.meshes)
      .set("triangles", package.triangles)
      .set("labels", std::move(labels).result())
      .set("textures", textures);
  return std::move(dict).result();
}

// Settles all options first, so a refused argument returns before the export call starts. Inside
// the call the package is produced in memory terms as an output, that output is written with the
// trace, and only then are the folders kept and the result described.
bind::PyResult export_carla(MapState& map, std::string directory, std::optional<std::string> name,
                            std::optional<std::string> package,
                            std::optional<std::string> buildings,
                            std::optional<bool> use_carla_materials,
                            std::optional<double> kerb_height, std::optional<double> verge_width,
                            std::optional<double> ground_extent, std::optional<bool> furniture,
                            std::optional<std::string> carla_root,
                            std::optional<std::string> engine, std::optional<double> sun_altitude,
                            std::optional<double> sun_azimuth, bool trace) {
  // The braces fill CarlaArgs by position. kerb_height, verge_width and ground_extent share one
  // type, so swapping two of them, or reordering the struct's fields, would still compile and mix
  // up the values.
  KORVANE_TRY_ASSIGN(CarlaArgsResult made,
                     carla_options_from_args(
                         map, {std::move(name), std::move(package), std::move(buildings),
                               use_carla_materials, kerb_height, verge_width, ground_extent,
                               furniture}));
  // A reference, so the settings added below land in the same object the lambda later passes to
  // the package.
  CarlaExportOptions& options = made.options;
  // An argument takes precedence, and the environment is read only when it is None. With neither,
  // the option ends up empty.
  options.carla_root = carla_root ? std::move(carla_root) : environment_text("CARLA_ROOT");
  options.engine = engine ? std::move(engine) : environment_text("CARLA_UNREAL_ENGINE_PATH");
  // The two sun settings are handled here and not in carla_options_from_args, because the other
  // two methods do not take them.
  if (sun_altitude) options.sun_altitude = *sun_altitude;
  if (sun_azimuth) options.sun_azimuth = *sun_azimuth;
  // The fingerprint is worked out beside the mesh build; a Ctrl-C is asked on this thread.
  exports::FingerprintAhead ahead = map_fingerprint_ahead(map, trace);
  ExportCall call("CARLA export");
  return call.run([&]() -> bind::PyResult {
    auto output = carla::carla_package_output(*made.map, directory, options, trace,
                                              call.cancellation());
    if (!output) {
      // This exit never reaches write_map_export, which would otherwise take over the fingerprint
      // already under way, so it is handed to keep_pending instead.
      keep_pending(map, ahead);
      return support::fail(call.error(exports::ExportError(output.error())));
    }
    // Stays empty when tracing is off, which is how write_map_export learns that there is no trace
    // to write.
    std::optional<std::string> trace_path;
    // Uses the name in the finished options, not the raw argument: a map exported as "town" gets
    // town.carla.trace.json.
    if (trace) trace_path = exports::trace_path_in(directory, options.name, "carla");
    // Only the inner `output` member is moved away; `folders` and `package` stay valid for the two
    // lines that follow.
    KORVANE_TRY(call.checked(write_map_export(map, std::move(output->output), directory,
                                              std::move(trace_path), std::move(ahead))));
    // Must come after the write has succeeded. A failed write returns above, with the folders not
    // marked to be kept.
    output->folders.keep();
    return package_dict(output->package);
  });
}

// Goes through the same option building as export_carla, so equal arguments describe the same
// package. It needs no ExportCall, as it only collects text.
bind::PyResult carla_warnings(MapState& map, std::optional<std::string> name,
                              std::optional<std::string> package,
                              std::optional<std::string> buildings,
                              std::optional<bool> use_carla_materials,
                              std::optional<double> kerb_height,
                              std::optional<double> verge_width,
                              std::optional<double> ground_extent,
                              std::optional<bool> furniture) {
  // Filled by position, as in export_carla, so the order of the values matters here too.
  KORVANE_TRY_ASSIGN(const CarlaArgsResult made,
                     carla_options_from_args(
                         map, {std::move(name), std::move(package), std::move(buildings),
                               use_carla_materials, kerb_height, verge_width, ground_extent,
                               furniture}));
  return bind::to_python(carla::carla_warnings_text(*made.map, made.options));
}

// Refuses in order of cost: arguments and map first, then the sampling settings, then the map's
// frame, and the number of points last, once the meshes exist. Nothing is written until all of
// these have passed.
bind::PyResult export_pointcloud_map(MapState& map, std::string directory,
                                     std::optional<std::string> name,
                                     std::optional<std::string> buildings,
                                     std::optional<double> kerb_height,
                                     std::optional<double> verge_width,
                                     std::optional<double> ground_extent,
                                     std::optional<double> spacing,
                                     std::optional<double> cell_size) {
  // Filled by field name because `package` and `use_carla_materials` are left unset.
  CarlaArgs args;
  args.name = std::move(name);
  args.buildings = std::move(buildings);
  args.kerb_height = kerb_height;
  args.verge_width = verge_width;
  args.ground_extent = ground_extent;
  // Keeps the poles and heads of lights and signs out of the sampled surface.
  args.furniture = false;
  KORVANE_TRY_ASSIGN(const CarlaArgsResult made, carla_options_from_args(map, args));
  carla::PointCloudSettings settings;
  if (spacing) settings.spacing = *spacing;
  if (cell_size) settings.cell_size = *cell_size;
  // Checked after the arguments are laid over the defaults, so the refusal judges the pair that
  // will really be used.
  if (auto refused = carla::pointcloud_settings_refusal(settings)) {
    return support::fail(bind::PyError::value_error(std::move(*refused)));
  }
  auto frame = lanelet2_export::lanelet2_frame(made.map->metadata);
  // A frame that cannot be worked out comes from the map's metadata and not from an argument,
  // hence RuntimeError where the settings above give ValueError.
  if (!frame) return support::fail(bind::PyError::runtime_error(frame.error().message()));
  ExportCall call("point-cloud map export");
  return call.run([&]() -> bind::PyResult {
    support::Cancellation* const cancellation = call.cancellation();
    const std::vector<core::Mesh> meshes =
        carla::pointcloud_meshes(*made.map, made.options, cancellation);
    // pointcloud_meshes returns a plain vector and cannot report that it was stopped, so the
    // cancellation is asked about before the meshes are used.
    KORVANE_TRY(call.checked(exports::stop_if_asked(cancellation)));
    // Depends on the surface as well as the spacing, so it has to wait for the meshes. One point
    // per voxel means a flat 100 m by 100 m area gives about 40,000 points at 0.5 m and about
    // 160,000 at 0.25 m.
    if (auto refused = carla::voxel_sample_refusal(meshes, settings.spacing)) {
      return support::fail(bind::PyError::value_error(std::move(*refused)));
    }
    KORVANE_TRY_ASSIGN(
        const carla::PointCloudMap written,
        call.checked(carla::write_pointcloud_map(meshes, *frame, directory, settings,
                                                 cancellation)));
    bind::Dict dict;
    dict.set("directory", support::path_text(written.directory))
        .set("metadata", support::path_text(written.metadata))
        .set("cells", written.cells)
        .set("points", written.points);
    return std::move(dict).result();
  });
}

}  // namespace

// The template arguments join the function to its signature. The default values quoted in the text
// are not set in this code but come with the options, so a change there has to be repeated here by
// hand.
const bind::Method map_export_carla = bind::method<export_carla, kExportCarla>(
    bind::returns("_CarlaPackage"),
    "Writes the map as a CARLA UE5 asset package.\n\n"
    "`directory` (a str or an os.PathLike, created with its parents when missing) gets the\n"
    "descriptor CARLA's `Import.py` reads and, under it, a folder with the `.fbx`, the\n"
    "`.xodr` of the same name and the manifest that fetches the textures; CARLA's importer\n"
    "is pointed at `directory`. The result says what was written: the paths of the\n"
    "descriptor, the script, the `.obj`, the `.fbx`, the `.xodr`, the props, the furniture\n"
    "manifest and the map logic (None where there is none), the lights, signs, meshes and\n"
    "triangles built, the meshes per semantic label and the textures still to fetch.\n\n"
    "`name` decides how the whole map segments: CARLA gives each mesh its semantic class\n"
    "by matching its name, and every mesh is named after the map (`carla_warnings` says\n"
    "when that would go wrong). Left at None it is the map's name, or \"korvane\"; it is made\n"
    "CARLA-safe (ASCII letters, digits and \"_\"). `package` names the package,\n"
    "\"<name>Package\" when None, made CARLA-safe likewise. `buildings` is `in_map` (they\n"
    "stand in the level, tagged Terrain; the default), `props` (tagged Buildings, stood in\n"
    "the level by the package's script) or `omitted` (also \"in-map\" or \"map\", \"prop\",\n"
    "\"none\" or \"off\", letter case not counting); CARLA's import pipeline will not do\n"
    "both of the first two. `use_carla_materials` (True when None) lets CARLA replace the\n"
    "package's materials with its own, as its documentation recommends; turned off, the\n"
    "Poly Haven textures the package ships show.\n\n"
    "`kerb_height` is how high a sidewalk stands above the road where its lane gives no\n"
    "height of its own (0.15 m), `verge_width` the width of the verge beside a road's outer\n"
    "edge (8 m) and `ground_extent` how far the ground reaches beyond the roads (150 m; 0\n"
    "for no ground): metres, zero or more. `sun_altitude` is the sun's height above the\n"
    "horizon, from -90 to 90 degrees (45), and `sun_azimuth` its direction in degrees\n"
    "anticlockwise from the map's +x (-50); the package's script gives the level that sky.\n"
    "`carla_root` (the CARLA checkout) and `engine` (the Unreal Engine folder) are written\n"
    "into the script as where it finds CARLA's importer and the editor when neither its\n"
    "--carla and --engine nor the environment it runs in say otherwise; left at None they\n"
    "are taken from the environment's CARLA_ROOT and CARLA_UNREAL_ENGINE_PATH now.\n\n"
    "`furniture` (True when None) builds each traffic light and sign as a pole on the\n"
    "pavement, a mast arm reaching over the lanes it governs and a head over each, as props\n"
    "placed from the package's manifest, with the `map_logic` that makes CARLA adopt them as\n"
    "its own lights; with it off CARLA spawns its own blueprints at the signals, which the\n"
    "`.xodr` places over the middle of the lane.\n\n"
    "Also writes `<name>.carla.trace.json` in `directory`, unless `trace` is false: the\n"
    "`.xodr`'s identifiers as the OpenDRIVE export's, and the actor each light and sign\n"
    "became. Meshes are not traced.");

// The argument list in this text mirrors kCarlaWarnings; an argument added to both methods has to
// be named here as well.
const bind::Method map_carla_warnings = bind::method<carla_warnings, kCarlaWarnings>(
    bind::returns("list[str]"),
    "What a CARLA package cannot carry, and what its import will get wrong quietly.\n\n"
    "Kept apart from `format_warnings` because most are properties of CARLA's import,\n"
    "which classifies a mesh by its name and cannot report a wrong classification. Takes\n"
    "the arguments of `export_carla` that decide what the package holds (`name`, `package`,\n"
    "`buildings`, `use_carla_materials`, `kerb_height`, `verge_width`, `ground_extent` and\n"
    "`furniture`, meaning the same), not where it goes, where CARLA and its engine lie\n"
    "(`carla_root`, `engine`), its sun or its trace, and writes nothing.");

// The 0.5 m and 20 m quoted here are the defaults of PointCloudSettings, which apply when the
// arguments are None.
const bind::Method map_export_pointcloud_map =
    bind::method<export_pointcloud_map, kExportPointcloudMap>(
        bind::returns("_PointCloudMap"),
        "Writes Autoware's point-cloud map of the surface a CARLA package is built of.\n\n"
        "Autoware localises by matching its LiDAR against a point-cloud map, and the meshes\n"
        "CARLA's level is built from are what the simulated LiDAR sees. They are sampled\n"
        "every `spacing` metres (0.5 when None; greater than zero, and coarse enough that the\n"
        "surface gives no more points than a point-cloud map may take), one point per voxel\n"
        "of that size, and written as Autoware's map loader reads a divided map:\n"
        "`pointcloud_map/` with one `.pcd` file per square cell of `cell_size` metres (20\n"
        "when None) and `pointcloud_map_metadata.yaml`. `cell_size` is a whole number above\n"
        "zero because that loader reads a cell's corner as an integer. `directory` (a str or\n"
        "an os.PathLike, created with its parents when missing) is the Autoware map\n"
        "directory, next to `lanelet2_map.osm`; points are in the Lanelet2 map's frame\n"
        "(`local_x`, `local_y`, `ele`), MGRS included. `name`, `buildings`, `kerb_height`,\n"
        "`verge_width` and `ground_extent` mean what they mean to `export_carla` and should\n"
        "be given the same values: the town is in the cloud wherever it goes, the lights and\n"
        "signs are not. Returns the cell directory, the metadata file, and the cells and\n"
        "points written.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_export_carla, &map_carla_warnings,
                                                 &map_export_pointcloud_map});

}  // namespace korvane::module
