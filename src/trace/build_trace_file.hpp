// The trace record of one export, from what the exporter hands over, and its text.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "support/result.hpp"
#include "support/text_sink.hpp"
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

// The trace file's text of the same record written straight into `out` (the readable layout
// and a line feed, as TraceFile::write writes it), for the files of `files` in order, with
// no record in between: neither the links nor the text are held twice.
void write_export_trace_text(const ExportTrace& trace, std::string_view ir_fingerprint,
                             std::span<const FileDigest> files, support::TextSink& out);

// build_trace_file's record written to `trace_path` as TraceFile::write writes it, its text
// made as it is written (write_export_trace_text): the same bytes and errors, with no record
// or text held whole.
support::Result<void, TraceError> write_trace_file(const ExportTrace& trace,
                                                   std::string_view ir_fingerprint,
                                                   std::string_view trace_path);

}  // namespace korvane::trace
