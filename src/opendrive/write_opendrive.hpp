// The OpenDRIVE export of a built map: the document (header, roads, controllers, junctions)
// with the trace links of everything written, and its XML text. Nothing is written to disk
// here; the first failure ends the export and nothing partial comes back.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "opendrive/document.hpp"
#include "opendrive/export_context.hpp"
#include "opendrive/export_error.hpp"
#include "opendrive/options.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::opendrive {

struct OpenDriveDocument {
  OdrElement root;            // `OpenDRIVE`
  trace::ExportTrace trace;   // format "opendrive", no files
};

struct OpenDriveText {
  std::vector<std::string> xml;  // the text in pieces, one after another
  trace::ExportTrace trace;
};

support::Result<OpenDriveDocument, OpenDriveExportError> build_opendrive_document(
    const core::Map& map, const OpenDriveOptions& options);

// The document's elements from a prepared context: header, roads, controllers, junctions.
support::Result<OdrElement, OpenDriveExportError> assemble_opendrive(ExportContext& context);

support::Result<OpenDriveText, OpenDriveExportError> write_opendrive(
    const core::Map& map, const OpenDriveOptions& options);

// write_opendrive with empty options, the text alone.
support::Result<std::string, OpenDriveExportError> opendrive_xml(const core::Map& map);

}  // namespace korvane::opendrive
