// The plain OpenStreetMap methods of Map: export_osm, to_osm_xml and osm_warnings.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/write_export.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/export_frame.hpp"
#include "module/map_build.hpp"
#include "module/map_receivers.hpp"
#include "osm/osm_export.hpp"
#include "osm/osm_warnings.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

// Only `path` is required; the trace is written unless it is refused with `trace` false.
constexpr auto kExportOsm = bind::signature("export_osm", bind::arg<bind::OutPath>("path"),
                                            bind::arg<bind::Bool>("trace", true));
constexpr auto kToOsmXml = bind::signature("to_osm_xml");
constexpr auto kOsmWarnings = bind::signature("osm_warnings");

// Follows the same steps as the other file exports: build, trace path, then making and writing the
// file inside the ExportCall. An error at one step returns at once, so the writing step is reached
// only with a complete output.
bind::PyResult export_osm(MapState& map, std::string path, bool trace) {
  // Done outside the ExportCall: it gives the map that the lambda reads through `built`, and a map
  // that cannot be built ends the call here with its own error.
  KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));
  std::optional<std::string> trace_path;
  // The name is taken from `path` before the exporter moves that string away; computed after the
  // export it would start from a moved-from string.
  if (trace) trace_path = exports::trace_path_beside(path);
  ExportCall call("OSM export");
  return call.run([&]() -> bind::PyResult {
    // The map is passed by reference and the path by move, so the map can be exported again while
    // `path` is spent.
    KORVANE_TRY_ASSIGN(exports::ExportOutput output,
                       call.checked(osm::write_osm(*built, std::move(path), call.cancellation())));
    // Document and trace go to one call, with the trace path empty when no trace was asked for.
    // Its result is checked as well, so a failure to write is returned and not lost behind the
    // None below.
    KORVANE_TRY(call.checked(write_map_export(map, std::move(output), "", std::move(trace_path))));
    return bind::none();
  });
}

// Works from the built map alone and touches no file, so it needs neither a path nor the map's
// state. The text is held whole as a string and then converted, unlike the OpenDRIVE method, which
// writes into the str as it goes.
bind::PyResult to_osm_xml(const core::Map& map) {
  KORVANE_TRY_ASSIGN(const std::string xml, osm::osm_xml(map));
  return bind::to_python(xml);
}

// Collecting the warnings has no failure path: the sentences are converted as they come, in the
// collector's order. It does not run an export, so it can be asked before one to see what would be
// lost.
bind::PyResult osm_warnings(const core::Map& map) {
  return bind::to_python(osm::collect_osm_warnings(map));
}

}  // namespace

// The docstring sets this file apart from the Lanelet2 one because both end in `.osm`; the name of
// the file does not tell which method wrote it.
const bind::Method map_export_osm = bind::method<export_osm, kExportOsm>(
    bind::returns("None"),
    "Writes the map as a plain OpenStreetMap file.\n\n"
    "One `highway` way per road (a road is cut where a bridge or tunnel begins and ends),\n"
    "junctions as shared nodes, signals, signs, stop lines and crossings as tagged nodes,\n"
    "turn restrictions for the movements the map does not permit, and buildings, bridge\n"
    "decks and land covers as closed ways: the file for OSM routers and renderers. Both\n"
    "this and export_lanelet2 write `.osm`, but the two files are not interchangeable. The\n"
    "file goes to `path`, a str or an os.PathLike whose folder exists.\n\n"
    "Unless `trace` is false, `<path>.trace.json` is written beside the file: it records\n"
    "which way each road and which node each junction became.");

const bind::Method map_to_osm_xml = bind::method<to_osm_xml, kToOsmXml>(
    bind::returns("str"),
    "The plain OpenStreetMap document as a string.\n\n"
    "The same text export_osm writes.");

// Only plain OSM losses are listed here; those of OpenDRIVE and Lanelet2 come from
// format_warnings.
const bind::Method map_osm_warnings = bind::method<osm_warnings, kOsmWarnings>(
    bind::returns("list[str]"),
    "What a plain OpenStreetMap export loses.\n\n"
    "One sentence per kind of loss that applies to this map, with the counts and element\n"
    "ids that make it concrete; the first, on lane geometry, always applies.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_export_osm, &map_to_osm_xml,
                                                 &map_osm_warnings});

}  // namespace korvane::module
