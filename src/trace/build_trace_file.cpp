/*
 * Makes the trace of one export, either as a record in memory or straight into a file. Both ways
 * digest the exported files first, so a failure there ends the work before a record is filled or a
 * trace file created.
 */
#include "trace/build_trace_file.hpp"

#include "support/atomic_file.hpp"
#include "trace/export_digests.hpp"

namespace korvane::trace {

support::Result<TraceFile, TraceError> build_trace_file(const ExportTrace& trace,
                                                        std::string ir_fingerprint,
                                                        std::string_view trace_path) {
  auto files = digest_export_files(trace_path, trace.files);
  if (!files) return support::fail(std::move(files).error());
  TraceFile record;
  record.schema = kTraceSchema;
  record.generator = korvane_generator();
  record.format = trace.format;
  record.direction = trace.imported ? "import" : "export";
  record.ir_fingerprint = std::move(ir_fingerprint);
  record.files = std::move(files).value();
  record.links.reserve(trace.links.size());
  for (const TraceLink link : trace.links) {
    std::optional<std::string> role;
    // A link without a role keeps an absent one, which is not the same as an empty string.
    if (link.role) role.emplace(*link.role);
    record.links.push_back(
        {link.ir.text(), std::string(link.ref), std::string(link_rel_word(link.rel)), role});
  }
  // Has to come after the assignments above, since the digest is computed from the record they
  // fill.
  record.digest = trace_file_digest(record);
  return record;
}

support::Result<void, TraceError> write_trace_file(const ExportTrace& trace,
                                                   std::string_view ir_fingerprint,
                                                   std::string_view trace_path) {
  auto files = digest_export_files(trace_path, trace.files);
  if (!files) return support::fail(std::move(files).error());
  auto file = support::AtomicFile::create(trace_path);
  if (!file) return support::fail(TraceError::file(trace_path, file.error()));
  write_export_trace_text(trace, ir_fingerprint, *files, *file);
  // finish must succeed before commit is tried; a failure of either is reported against
  // trace_path, and a return here leaves the file uncommitted.
  if (auto finished = file->finish(); !finished) {
    return support::fail(TraceError::file(trace_path, finished.error()));
  }
  if (auto committed = file->commit(); !committed) {
    return support::fail(TraceError::file(trace_path, committed.error()));
  }
  return {};
}

}  // namespace korvane::trace
