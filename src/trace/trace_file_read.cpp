/*
 * Parses a trace file's text and lets the record out only after its schema, digest, direction and
 * relations have passed, each failure returning at once. The schema comes before the digest, so a
 * file with another schema is reported as that and not as altered.
 */
#include "support/format.hpp"
#include "support/path_text.hpp"
#include "trace/export_trace.hpp"
#include "trace/trace_file.hpp"

namespace korvane::trace {

support::Result<TraceFile, TraceError> read_trace_file(std::string_view text,
                                                       std::string_view path) {
  auto record = read_trace_record(text);
  if (!record) return support::fail(TraceError::json(path, record.error()));
  if (record->schema != kTraceSchema) {
    return support::fail(TraceError{
        TraceError::Schema{std::string(kTraceSchema), support::path_text(path), record->schema}});
  }
  std::string computed = trace_file_digest(*record);
  if (computed != record->digest) {
    return support::fail(TraceError{TraceError::DigestMismatch{
        support::path_text(path), record->digest, std::move(computed)}});
  }
  if (record->direction != "export" && record->direction != "import") {
    return support::fail(
        TraceError::json(path, support::format("unknown direction `{}`", record->direction)));
  }
  // Trace::add_trace_file asserts that each relation parses and relies on this loop; without it, a
  // bad word in a file would reach that assertion.
  for (const LinkRecord& link : record->links) {
    if (!parse_link_rel(link.rel)) {
      return support::fail(
          TraceError::json(path, support::format("unknown relation `{}`", link.rel)));
    }
  }
  return std::move(record).value();
}

}  // namespace korvane::trace
