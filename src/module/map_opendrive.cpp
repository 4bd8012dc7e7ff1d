// The OpenDRIVE methods of Map: export_opendrive, to_opendrive_xml and format_warnings.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/write_export.hpp"
#include "lanelet2_export/format_warnings.hpp"
#include "module/bind/bind.hpp"
#include "module/bind/str_sink.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/export_frame.hpp"
#include "module/map_build.hpp"
#include "module/map_receivers.hpp"
#include "opendrive/format_warnings.hpp"
#include "opendrive/write_opendrive.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

// Takes the same two arguments, with the same default, as the Lanelet2 and plain OSM exports, so
// the three can be called alike.
constexpr auto kExportOpenDrive = bind::signature(
    "export_opendrive", bind::arg<bind::OutPath>("path"), bind::arg<bind::Bool>("trace", true));
constexpr auto kToOpenDriveXml = bind::signature("to_opendrive_xml");
constexpr auto kFormatWarnings = bind::signature("format_warnings");

// The build comes first and its error is returned before the export starts. The rest runs inside
// the ExportCall, where both the making of the document and the writing of it go through
// call.checked.
bind::PyResult export_opendrive(MapState& map, std::string path, bool trace) {
  KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));
  std::optional<std::string> trace_path;
  // Derived while `path` still holds the name, since the exporter takes the string over below.
  // With `trace` false the optional stays empty and that is what the writing step is told.
  if (trace) trace_path = exports::trace_path_beside(path);
  ExportCall call("OpenDRIVE export");
  return call.run([&]() -> bind::PyResult {
    // Only the cancellation is set; every other option keeps its default. The string method below
    // passes default options too, which keeps the two documents alike.
    opendrive::OpenDriveOptions options;
    options.cancellation = call.cancellation();
    KORVANE_TRY_ASSIGN(exports::ExportOutput output,
                       call.checked(opendrive::write_opendrive(*built, options, std::move(path))));
    // No fingerprint made ahead is passed, unlike in the Lanelet2 export; otherwise the writing
    // step is the same.
    KORVANE_TRY(call.checked(write_map_export(map, std::move(output), "", std::move(trace_path))));
    return bind::none();
  });
}

// The text goes straight into the str as it is made; it is never held twice.
bind::PyResult to_opendrive_xml(const core::Map& map) {
  // This prepares the output without giving the text yet: the content is poured into the sink by
  // write_content below, so `output` has to stay alive until then.
  KORVANE_TRY_ASSIGN(exports::ExportOutput output, opendrive::write_opendrive(map, {}, ""));
  bind::StrSink text;
  // The document is the first file of the output, and front() relies on there being one. The
  // output is passed along as well, since the content is written from both.
  KORVANE_TRY(exports::write_content(output.files.front(), text, output, false));
  // finish() takes the sink over and gives the str, so nothing can be written to `text` after it.
  return std::move(text).finish();
}

// Neither collector returns a result that can fail, so there is no error path here, and a map with
// nothing to report gives an empty list.
bind::PyResult format_warnings(const core::Map& map) {
  // This list is extended in place, which puts the OpenDRIVE sentences first as the docstring
  // promises. With two of them and three for Lanelet2, positions 0 and 1 are OpenDRIVE and 2 to 4
  // Lanelet2.
  std::vector<std::string> warnings = opendrive::opendrive_format_warnings(map);
  // The returned list lives until the loop ends, so its strings can be moved out one by one
  // instead of being copied.
  for (std::string& sentence : lanelet2_export::lanelet2_format_warnings(map)) {
    warnings.push_back(std::move(sentence));
  }
  return bind::to_python(warnings);
}

}  // namespace

const bind::Method map_export_opendrive = bind::method<export_opendrive, kExportOpenDrive>(
    bind::returns("None"),
    "Writes the map as OpenDRIVE.\n\n"
    "The file goes to `path`, a str or an os.PathLike whose folder exists. Unless `trace` is\n"
    "false, `<path>.trace.json` is written beside the file: it records which map element\n"
    "each OpenDRIVE record came from, among them the road, section and lane number each\n"
    "lane became.");

const bind::Method map_to_opendrive_xml = bind::method<to_opendrive_xml, kToOpenDriveXml>(
    bind::returns("str"),
    "The OpenDRIVE document as a string.\n\n"
    "The same text export_opendrive writes.");

const bind::Method map_format_warnings = bind::method<format_warnings, kFormatWarnings>(
    bind::returns("list[str]"),
    "Constraints OpenDRIVE and Lanelet2 impose beyond validation.\n\n"
    "What an export of this valid map leaves out or flattens: the OpenDRIVE sentences, then\n"
    "the Lanelet2 ones. Warnings never stop an export.");

// Registered with the Map class (module/classes.hpp).
const bind::MethodGroup registered(map_methods, {&map_export_opendrive, &map_to_opendrive_xml,
                                                 &map_format_warnings});

}  // namespace korvane::module
