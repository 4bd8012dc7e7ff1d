// The OpenDRIVE methods of Map: export_opendrive, to_opendrive_xml and format_warnings.
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "lanelet2_export/format_warnings.hpp"
#include "module/bind/bind.hpp"
#include "module/classes.hpp"
#include "module/errors.hpp"
#include "module/export_frame.hpp"
#include "module/map_build.hpp"
#include "module/map_receivers.hpp"
#include "module/signal_check.hpp"
#include "module/trace_export.hpp"
#include "opendrive/format_warnings.hpp"
#include "opendrive/opendrive_file.hpp"
#include "opendrive/write_opendrive.hpp"
#include "support/try.hpp"

namespace korvane::module {

namespace {

constexpr auto kExportOpenDrive = bind::signature(
    "export_opendrive", bind::arg<bind::Path>("path"), bind::arg<bind::Bool>("trace", true));
constexpr auto kToOpenDriveXml = bind::signature("to_opendrive_xml");
constexpr auto kFormatWarnings = bind::signature("format_warnings");

// The file written under the interpreter's signal check: Ctrl-C stops the export between two
// roads, before anything is written. Running out of memory is MemoryError naming the export.
support::Result<trace::ExportTrace, bind::PyError> interruptible_file(const core::Map& map,
                                                                     const std::string& path) {
  SignalCheck signals;
  opendrive::OpenDriveOptions options;
  options.cancellation = signals.cancellation();
  try {
    auto exported = opendrive::write_opendrive_file(map, path, options);
    if (!exported) return support::fail(signals.raised_or(bind::PyError(exported.error())));
    return std::move(exported).value();
  } catch (const std::bad_alloc&) {
    return support::fail(bind::PyError::memory_error("OpenDRIVE export: out of memory"));
  }
}

bind::PyResult export_opendrive(MapState& map, std::string path, bool trace) {
  KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));
  FingerprintAhead ahead = fingerprint_ahead(map, trace);
  auto exported = interruptible_file(*built, path);
  if (!exported) {
    leave_pending(map, std::move(ahead));
    return support::fail(std::move(exported).error());
  }
  KORVANE_TRY(finish_export(map, *exported, trace, trace_path_beside(path), std::move(ahead)));
  return bind::none();
}

bind::PyResult to_opendrive_xml(const core::Map& map) {
  KORVANE_TRY_ASSIGN(const std::string xml, opendrive::opendrive_xml(map));
  return bind::to_python(xml);
}

bind::PyResult format_warnings(const core::Map& map) {
  std::vector<std::string> warnings = opendrive::opendrive_format_warnings(map);
  for (std::string& sentence : lanelet2_export::lanelet2_format_warnings(map)) {
    warnings.push_back(std::move(sentence));
  }
  return bind::to_python(warnings);
}

}  // namespace

const bind::Method map_export_opendrive = bind::method<export_opendrive, kExportOpenDrive>(
    bind::returns("None"),
    "Writes the map as OpenDRIVE.\n\n"
    "Unless `trace` is false, `<path>.trace.json` is written beside the file: it records\n"
    "which map element each OpenDRIVE record came from, among them the road, section and\n"
    "lane number each lane became.");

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
