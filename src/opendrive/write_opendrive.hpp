// The OpenDRIVE export of a built map: the document (header, roads, controllers, junctions)
// with the trace links of everything written, and its XML text. Nothing is written to disk
// here; the first failure ends the export and nothing partial comes back.
#pragma once

#include <memory>
#include <string>

#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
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

support::Result<OpenDriveDocument, exports::ExportError> build_opendrive_document(
    const core::Map& map, const OpenDriveOptions& options);

// The document's elements from a prepared context: header, roads, controllers, junctions.
support::Result<OdrElement, exports::ExportError> assemble_opendrive(ExportContext& context);

// The export of one file at `path` (see export/write_export.hpp): its text is made while the
// file is written, each record written as soon as it is made and dropped, so the whole tree
// is never held; the trace's format is "opendrive" and its warnings opendrive_format_warnings.
// The map must outlive the output.
support::Result<exports::ExportOutput, exports::ExportError> write_opendrive(
    const core::Map& map, const OpenDriveOptions& options, std::string path);
// The elements' ids and the controllers of the map's export (export_context.hpp), each made
// on a thread of its own where there are several.
std::shared_ptr<const OpenDriveNumbering> opendrive_numbering(const core::Map& map);
// write_opendrive with those made already (opendrive_numbering of the same map): the same
// file.
support::Result<exports::ExportOutput, exports::ExportError> write_opendrive(
    const core::Map& map, const OpenDriveOptions& options, std::string path,
    std::shared_ptr<const OpenDriveNumbering> numbering);

// The document with empty options as one text.
support::Result<std::string, exports::ExportError> opendrive_xml(const core::Map& map);

}  // namespace korvane::opendrive
