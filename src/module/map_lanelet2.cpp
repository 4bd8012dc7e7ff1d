// The Lanelet2 methods of Map: export_lanelet2, to_lanelet2_osm and mgrs_grid.
#include <optional>
#include <string>
#include <utility>

#include "export/write_export.hpp"
#include "lanelet2_export/lanelet2_export.hpp"
#include "lanelet2_export/lanelet2_file.hpp"
#include "lanelet2_export/lanelet2_frame.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/export_frame.hpp"
#include "module/map_build.hpp"
#include "module/map_receivers.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

// `trace` is on unless the caller says otherwise, so a plain call asks for two files, the map and
// its trace.
constexpr auto kExportLanelet2 = bind::signature(
    "export_lanelet2", bind::arg<bind::OutPath>("path"), bind::arg<bind::Bool>("trace", true));
constexpr auto kToLanelet2Osm = bind::signature("to_lanelet2_osm");
constexpr auto kMgrsGrid = bind::signature("mgrs_grid");

// Builds the map, settles the trace path, then exports and writes inside the ExportCall. It takes
// the whole MapState, where the two readers below take the built map, because the writing step and
// the fingerprint both need the state.
bind::PyResult export_lanelet2(MapState& map, std::string path, bool trace) {
  // A failed build returns here, before any file is touched. `built` is what the lambda below
  // reads.
  KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));
  std::optional<std::string> trace_path;
  // Has to be worked out now: `path` is moved into the exporter inside the lambda and no longer
  // holds the file's name after that.
  if (trace) trace_path = exports::trace_path_beside(path);
  ExportCall call("Lanelet2 export");
  // The lambda captures by reference and uses `map`, `path` and `trace_path` of this call, so it
  // must run before the function returns, as it does by having its result returned here.
  return call.run([&]() -> bind::PyResult {
    // The call's cancellation is handed to the exporter, and its outcome then goes through
    // call.checked, which every fallible step in this lambda does before its error is returned.
    auto made = lanelet2_export::write_lanelet2(*built, std::move(path), call.cancellation());
    KORVANE_TRY_ASSIGN(exports::ExportOutput output, call.checked(std::move(made)));
    // The export keeps this thread busy several times as long as the fingerprint takes on one
    // thread: on one beside it, it is as soon and costs the least.
    exports::FingerprintAhead ahead = map_fingerprint_ahead(map, trace_path.has_value(), 1);
    // `trace_path` is given up in this statement, which is why the fingerprint above asks whether
    // it holds a path beforehand. When it is empty, no trace was asked for.
    KORVANE_TRY(call.checked(
        write_map_export(map, std::move(output), "", std::move(trace_path), std::move(ahead))));
    return bind::none();
  });
}

// Makes the whole text in memory and runs outside an ExportCall, so it is given no cancellation
// and produces no trace.
bind::PyResult to_lanelet2_osm(const core::Map& map) {
  KORVANE_TRY_ASSIGN(const std::string xml, lanelet2_export::lanelet2_osm_text(map));
  return bind::to_python(xml);
}

bind::PyResult mgrs_grid(const core::Map& map) {
  // Any other projection is answered with None before the origin is looked at. A map that does use
  // MGRS but whose origin yields no square gives an error instead, so None has one meaning.
  if (map.metadata.projection != core::Projection::Mgrs) return bind::none();
  KORVANE_TRY_ASSIGN(const lanelet2_export::MgrsSquare square,
                     lanelet2_export::mgrs_grid_square(map.metadata.origin));
  // Only the name of the square is returned; whatever else the lookup found is dropped.
  return bind::to_python(square.name);
}

}  // namespace

const bind::Method map_export_lanelet2 = bind::method<export_lanelet2, kExportLanelet2>(
    bind::returns("None"),
    "Writes the map as a Lanelet2 OSM file.\n\n"
    "The file goes to `path`, a str or an os.PathLike whose folder exists. It is Lanelet2's\n"
    "use of the OSM container: ways are lane boundaries and other line strings, relations\n"
    "are lanelets and regulatory elements. For OSM routers and renderers use export_osm\n"
    "instead. Unless `trace` is false, `<path>.trace.json` is written beside the file: it\n"
    "says which lanelet each lane became.");

const bind::Method map_to_lanelet2_osm = bind::method<to_lanelet2_osm, kToLanelet2Osm>(
    bind::returns("str"),
    "The Lanelet2 map as OSM XML.\n\n"
    "The same text export_lanelet2 writes.");

const bind::Method map_mgrs_grid = bind::method<mgrs_grid, kMgrsGrid>(
    bind::returns("str | None"),
    "The MGRS grid square the map's coordinates are reported in, or None when the map does\n"
    "not use the MGRS projection.\n\n"
    "This is the reference Autoware's map_projector_info needs alongside the map.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_export_lanelet2, &map_to_lanelet2_osm,
                                                 &map_mgrs_grid});

}  // namespace korvane::module
