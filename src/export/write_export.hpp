// Writing an export's output: its files, then its trace, each file whole or not at all.
//
//   KORVANE_TRY_ASSIGN(ExportOutput output, opendrive::opendrive_export(map, options, path));
//   KORVANE_TRY_ASSIGN(WrittenExport written, write_export(map, std::move(output), "",
//                                                          {.path = trace_path_beside(path)}));
//
// 1. Unless the trace is off or its fingerprint given, the map's IR fingerprint is worked out
//    on a thread of its own while the files are written (it only reads the map; the thread is
//    joined before write_export returns, and a failure waits for it and drops its result).
//    An exporter that makes its files whole before write_export starts it earlier with
//    fingerprint_ahead, so that it runs beside the exporter too. With KORVANE_THREADS=1 it is
//    worked out on the caller's thread after the files.
// 2. Each file in order goes to a temporary file beside its target (support/atomic_file.hpp),
//    its SHA-256 taken on the way; a writer runs here. An executable one gets its execute
//    bits there, so that it is runnable the moment it is in place.
// 3. Only when every file is complete are they renamed over their targets, in order. A failure
//    before that leaves every target as it was and no temporary file behind.
// 4. The trace goes to its own temporary file before any file is renamed, and is renamed into
//    place last, so a trace never names a file that is not complete. A trace that fails leaves
//    the files in place. A stop asked (output.cancellation) up to the renames, while the
//    fingerprint is awaited among them, leaves every target as it was.
#pragma once

#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/map/map.hpp"
#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::exports {

struct TraceOptions {
  // Where the trace file goes; none: no trace and no fingerprint.
  std::optional<std::string> path = {};
  // The map's IR fingerprint when the caller has it already; else worked out from the map.
  std::optional<std::string> fingerprint = {};
};

struct WrittenExport {
  std::vector<std::string> files;          // the paths written, in order
  std::optional<std::string> fingerprint;  // the one the trace carries
  std::vector<std::string> warnings;       // the output's, as the export collected them
};

// The map's IR fingerprint on its way; empty when none was asked for. Joined when it goes,
// whatever way its holder leaves.
class FingerprintAhead {
 public:
  FingerprintAhead() = default;
  explicit FingerprintAhead(std::future<std::string> pending) : pending_(std::move(pending)) {}

  bool started() const { return pending_.valid(); }
  // Waits until it is worked out, asking `cancellation` (when given) as it waits; false when
  // the caller stops first, the work left as it was.
  bool wait(support::Cancellation* cancellation);
  // Waits for it; a fault of the work is raised here.
  std::string take() { return pending_.get(); }
  // The work itself, left running, for a holder that keeps it past this one.
  std::future<std::string> release() { return std::move(pending_); }

 private:
  std::future<std::string> pending_;
};

// Starts working out the map's fingerprint when `needed`. The map must not change until it is
// taken or dropped.
FingerprintAhead fingerprint_ahead(const core::Map& map, bool needed);

// A failure is the writer's error, or a File error naming the file (or the trace) that could
// not be written. `ahead` is the fingerprint started before, if any.
support::Result<WrittenExport, ExportError> write_export(const core::Map& map,
                                                         ExportOutput output,
                                                         std::string_view directory,
                                                         const TraceOptions& trace,
                                                         FingerprintAhead ahead = {});
// The same, with the fingerprint left in `ahead` when the export fails before its trace, for a
// caller that keeps it for a later export rather than wait for it now.
support::Result<WrittenExport, ExportError> write_export_keeping(const core::Map& map,
                                                                 ExportOutput output,
                                                                 std::string_view directory,
                                                                 const TraceOptions& trace,
                                                                 FingerprintAhead& ahead);

// `name` under `directory`: a separator is added unless the directory is empty or ends in one.
std::string export_file_path(std::string_view directory, std::string_view name);

// Where a trace goes: beside a file, the path's text with ".trace.json" appended
// (town.xodr.trace.json); in an export's directory, "{name}.{kind}.trace.json" in it.
std::string trace_path_beside(std::string_view path);
std::string trace_path_in(std::string_view directory, std::string_view name,
                          std::string_view kind);

}  // namespace korvane::exports
