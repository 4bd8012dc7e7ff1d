// The trace record of one export, from what the exporter hands over.
#pragma once

#include <string>
#include <string_view>

#include "support/result.hpp"
#include "trace/export_trace.hpp"
#include "trace/trace_error.hpp"
#include "trace/trace_file.hpp"

namespace korvane::trace {

// The files' digests (digest_export_files, whose error ends it), this program as generator,
// direction "import" for an imported map's trace and "export" otherwise, one link record per
// link in order, and the record's digest.
support::Result<TraceFile, TraceError> build_trace_file(const ExportTrace& trace,
                                                        std::string ir_fingerprint,
                                                        std::string_view trace_path);

}  // namespace korvane::trace
