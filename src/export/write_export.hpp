// Writing an export's output: its files, then its trace, all of them or none.
//
//   KORVANE_TRY_ASSIGN(ExportOutput output, opendrive::opendrive_export(map, options, path));
//   KORVANE_TRY_ASSIGN(WrittenExport written, write_export(map, std::move(output), "",
//                                                          {.path = trace_path_beside(path)}));
//
// The contract every export is written by (the CARLA package's and the point-cloud map's
// cells aside, which stage a folder of their own):
// 1. Temporary files other processes left for the same targets are removed first when those
//    processes no longer run (support::remove_stale_temporaries): a kill leaves its temporary
//    file, ".{name}.{process}-{n}.tmp" beside the target, for the next export to take away.
// 2. Unless the trace is off or its fingerprint given, the map's IR fingerprint is worked out
//    on a thread of its own while the files are written (it only reads the map; the thread is
//    joined before write_export returns, and a failure waits for it and drops its result).
//    An exporter that makes its files whole before write_export starts it earlier with
//    fingerprint_ahead, so that it runs beside the exporter too. With KORVANE_THREADS=1 it is
//    worked out on the caller's thread after the files.
// 3. Each file in order goes to a temporary file beside its target (support/atomic_file.hpp),
//    its SHA-256 taken on the way; a writer runs here, on the caller's thread. An output whose
//    files are written apart (ExportOutput::apart) has each file written on a thread of its
//    own at the same time instead, with more than one thread to use; the writers' links and
//    warnings are added in the files' order, and the first failure by that order is the one
//    returned once every writer has ended. A file started ahead (write_ahead, below) is taken
//    in its place the same way, awaited as the others are.
// 4. The trace goes to its own temporary file once every file is complete.
// 5. Only then are the files renamed over their targets, in order, and the trace last, so a
//    trace never names a file that is not complete. Any failure before that (a writer's error,
//    a file or the trace that cannot be written, a stop) removes every temporary file and
//    leaves every target as it was. The stop (output.cancellation) is asked before each file,
//    while the fingerprint is awaited and once more before the renames; a writer asks it in
//    its own loops.
// 6. What the renames themselves leave: each is one system call that replaces its target whole,
//    so a kill between two of them leaves the files renamed before it new and the rest (the
//    trace among them) as they were, never a file torn; the trace, renamed last, still names
//    the earlier files' digests, so a reader of the trace sees the mix. A rename that fails
//    (which one in the same folder as its temporary file all but never does) leaves the same.
#pragma once

#include <future>
#include <memory>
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
#include "support/stop_relay.hpp"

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

// Starts working out the map's fingerprint when `needed`, its own work on at most `threads`
// threads (0: thread_count()). The map must not change until it is taken or dropped.
FingerprintAhead fingerprint_ahead(const core::Map& map, bool needed, unsigned threads = 0);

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

// The file started now, before the rest of its output is made: written to its temporary file
// beside its target (under `directory`) on a thread of its own, its own work on at most
// `threads` threads (0: thread_count()), as write_export writes a file of an output written
// apart; the file handed back (a FileAhead) goes among the output's files in its place, and
// write_export takes it there. `traced` must be whether that write_export writes a trace (a
// traced export of a file written without is a fault). Its writer asks its stop through `relay`,
// which must be the output's ExportOutput::apart. Dropped before write_export takes it, it
// raises the relay, waits for its writer and removes its temporary file. Without a thread to
// spare (thread_count() == 1) the file comes back as it was, to be written in its turn.
OutputFile write_ahead(OutputFile file, std::string_view directory, bool traced,
                       std::shared_ptr<support::StopRelay> relay, unsigned threads = 0);

// `name` under `directory`: a separator is added unless the directory is empty or ends in one.
std::string export_file_path(std::string_view directory, std::string_view name);

// Where a trace goes: beside a file, the path's text with ".trace.json" appended
// (town.xodr.trace.json); in an export's directory, "{name}.{kind}.trace.json" in it.
std::string trace_path_beside(std::string_view path);
std::string trace_path_in(std::string_view directory, std::string_view name,
                          std::string_view kind);

}  // namespace korvane::exports
