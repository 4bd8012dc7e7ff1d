// What every exporter returns: an exporter is a function of the built map and its options,
//
//   support::Result<ExportOutput, ExportError> export_sumo(const core::Map& map,
//                                                          const SumoOptions& options);
//
// and its output is the files, the trace links and the warnings. A file's bytes are either
// pieces made already or a writer that makes them into the file while write_export writes it,
// so that no file has to be held whole; a writer adds the links of what it writes and the
// warnings it meets as it goes.
//
//   ExportOutput output;
//   output.trace.format = "sumo";
//   output.files.push_back({"town.net.xml", std::move(pieces)});
//   output.files.push_back({"town.rou.xml", [state](support::TextSink& out,
//                                                   trace::ExportTrace* trace,
//                                                   std::vector<std::string>& warnings) {
//                             ...; return support::Result<void, ExportError>{};
//                           }});
//
// A writer may hold what it needs (shared state, a pointer to the map); it runs at most once,
// after the exporter has returned, and is dropped once it has run. It is handed no trace when
// none will be written, so it need not make links nobody reads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "export/export_error.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"
#include "support/stop_relay.hpp"
#include "support/text_sink.hpp"
#include "trace/export_trace.hpp"

namespace korvane::exports {

using FileWriter = std::function<support::Result<void, ExportError>(
    support::TextSink& out, trace::ExportTrace* trace, std::vector<std::string>& warnings)>;

// A file that a library outside writes itself, given a path (Parquet through pyarrow): `write`
// makes the whole file at the temporary path it is handed, which write_export then renames
// into place as it does every other file. Its errors name the target, not the temporary path.
struct FileAtPath {
  std::function<support::Result<void, ExportError>(const std::string& temporary)> write;
};

// A file whose writing was started before write_export (write_ahead in write_export.hpp): its
// temporary file is being written on a thread of its own; write_export takes it in its place.
struct FileAheadWork;
struct FileAhead {
  std::shared_ptr<FileAheadWork> work;
};

struct OutputFile {
  // Relative to the directory the export is written to; a single-file export names its file by
  // the caller's path and is written to the working directory ("").
  std::string path;
  // The bytes: pieces one after another, the writer that makes them, a file made at a path, or
  // a file being written already.
  std::variant<std::vector<std::string>, FileWriter, FileAtPath, FileAhead> content;
  // Whether the trace lists the file (with its SHA-256); a side file of the format may not be.
  bool listed = true;
  // Whether the file is a script to run: its mode gets the three execute bits (0111).
  bool executable = false;
};

struct ExportOutput {
  std::vector<OutputFile> files;  // written in this order
  // The format word and a link per element written, in order; write_export fills `files`.
  trace::ExportTrace trace;
  std::vector<std::string> warnings;  // what the format could not say, as sentences
  // The caller's stop check, asked once more on its thread before the files are renamed into
  // place: a stop that comes while they are written leaves every target as it was.
  support::Cancellation* cancellation = nullptr;
  // Set when no writer changes what another reads and each asks its stop through this relay
  // (never `cancellation` itself): the files are then written at the same time, each on a
  // thread of its own, the relay raised when the caller's check says stop as they are awaited.
  std::shared_ptr<support::StopRelay> apart;
};

// Stopped when the caller's check (none: never) says stop: asked at once, or with `every`
// only every so many calls (support::Cancellation::stop_requested), for a loop over elements.
// Ask it only on the caller's thread.
enum class Ask : bool { Now, Every };
support::Result<void, ExportError> stop_if_asked(support::Cancellation* cancellation,
                                                 Ask ask = Ask::Now);

// Hands the file's bytes to `out` (a FileAtPath or a FileAhead has none to hand: it is a fault
// to ask): its
// pieces, or what its writer makes, its warnings going to
// `output` and, with `links`, its links to `output.trace`. The content is used up either way;
// the first error of the writer ends it.
support::Result<void, ExportError> write_content(OutputFile& file, support::TextSink& out,
                                                 ExportOutput& output, bool links = true);

// The file's bytes as one text, for the methods that return a document instead of writing it.
support::Result<std::string, ExportError> content_text(OutputFile& file, ExportOutput& output,
                                                       bool links = true);

// The output of a format whose exporter makes its document whole, in pieces, with its trace:
// one file at `path`, made by `make` (returning a result whose value has `xml` pieces and a
// `trace`, and whose error converts to ExportError) only while the file is written, so that
// the document is still made beside the trace's fingerprint and each piece goes once written.
template <class Make>
ExportOutput one_file_made_when_written(std::string format, std::string path, Make make) {
  ExportOutput output;
  output.trace.format = std::move(format);
  FileWriter writer = [make = std::move(make)](support::TextSink& out, trace::ExportTrace* trace,
                                               std::vector<std::string>&)
      -> support::Result<void, ExportError> {
    auto made = make();
    if (!made) return support::fail(ExportError(std::move(made).error()));
    for (std::string& piece : made->xml) {
      out.append(piece);
      std::string().swap(piece);
    }
    if (trace != nullptr) trace->links.append(std::move(made->trace.links));
    return {};
  };
  output.files.push_back({std::move(path), std::move(writer)});
  return output;
}

}  // namespace korvane::exports
