// The plain OSM export of a built map: one OSM 0.6 document (highway ways, junction nodes,
// furniture, turn restrictions, buildings, bridge decks, land covers) with its trace. Nothing
// is written to disk here.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::osm {

struct OsmExport {
  std::vector<std::string> xml;  // the text in pieces, one after another
  trace::ExportTrace trace;      // format "osm", no files
};

// With a cancellation, asked on the caller's thread as the document is built and written: told
// to stop, the export ends as Stopped.
support::Result<OsmExport, exports::ExportError> write_osm_export(
    const core::Map& map, support::Cancellation* cancellation = nullptr);

// The text of write_osm_export, whole; the trace dropped.
support::Result<std::string, exports::ExportError> osm_xml(const core::Map& map);

// One file at `path` holding write_osm_export's text, made while the file is written (see
// export/export_output.hpp), the cancellation asked as write_osm_export and write_export ask it.
support::Result<exports::ExportOutput, exports::ExportError> write_osm(
    const core::Map& map, std::string path, support::Cancellation* cancellation = nullptr);

}  // namespace korvane::osm
