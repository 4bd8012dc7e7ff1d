/*
 * Writes one output file's content to a sink, either from ready pieces or by running its writer.
 * Writing consumes the content, and content_text is the same path with a string as the sink.
 */
#include "export/export_output.hpp"

#include <utility>

#include "support/fault.hpp"

namespace korvane::exports {

support::Result<void, ExportError> stop_if_asked(support::Cancellation* cancellation,
                                                 Ask ask) {
  // Without a cancellation the work can't be stopped, so this succeeds.
  if (cancellation == nullptr) return {};
  const bool stop = ask == Ask::Now ? cancellation->stop_requested_now()
                                    : cancellation->stop_requested();
  if (stop) return support::fail(ExportError::stopped());
  return {};
}

support::Result<void, ExportError> write_content(OutputFile& file, support::TextSink& out,
                                                 ExportOutput& output, bool links) {
  // Leaves the file with an empty list of pieces, so a second call writes nothing and still
  // succeeds.
  auto content = std::exchange(file.content, std::vector<std::string>{});
  if (auto* pieces = std::get_if<std::vector<std::string>>(&content)) {
    for (std::string& piece : *pieces) {
      out.append(piece);
      std::string().swap(piece);  // each piece goes once it is written
    }
    return {};
  }
  KORVANE_ASSERT(!std::holds_alternative<FileAtPath>(content),
                 "a file made at a path is written by write_export only");
  KORVANE_ASSERT(!std::holds_alternative<FileAhead>(content),
                 "a file written ahead is taken by write_export only");
  FileWriter& writer = std::get<FileWriter>(content);
  // An empty writer stands for an empty file; calling it would throw.
  if (!writer) return {};
  // The trace is passed only when links are wanted, but warnings are collected either way.
  return writer(out, links ? &output.trace : nullptr, output.warnings);
}

support::Result<std::string, ExportError> content_text(OutputFile& file, ExportOutput& output,
                                                       bool links) {
  support::StringSink sink;
  if (auto written = write_content(file, sink, output, links); !written) {
    // Text already gathered is dropped with the sink, so the caller gets the whole content or the
    // error.
    return support::fail(std::move(written).error());
  }
  return sink.take();
}

}  // namespace korvane::exports
