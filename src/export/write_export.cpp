#include "export/write_export.hpp"

#include <chrono>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "support/atomic_file.hpp"
#include "support/fault.hpp"
#include "support/format.hpp"
#include "support/sha256.hpp"
#include "support/threads.hpp"
#include "support/try.hpp"
#include "trace/build_trace_file.hpp"
#include "trace/export_digests.hpp"
#include "trace/ir_fingerprint.hpp"

namespace korvane::exports {

namespace {

std::string fingerprint_of(const core::Map& map) { return trace::map_ir_fingerprint(map); }

support::Err<ExportError> file_error(std::string_view path, const support::FileError& error) {
  return support::fail(ExportError::file(path, error));
}

// The SHA-256 of a file another writer made, read back in blocks.
support::Result<support::Sha256Digest, support::FileError> digest_of_file(
    const std::string& path) {
  KORVANE_TRY_ASSIGN(support::ReadableFile file,
                     support::ReadableFile::open(path, support::FileKinds::RegularOnly));
  support::Sha256 hash;
  std::vector<char> block(std::size_t{1} << 16);
  for (;;) {
    KORVANE_TRY_ASSIGN(const std::size_t got, file.read(block));
    if (got == 0) break;
    hash.update(std::string_view(block.data(), got));
  }
  return hash.finish();
}

// The trace of `record`'s files (the listed ones' digests in order) in its temporary file,
// finished.
support::Result<support::AtomicFile, ExportError> trace_in_temporary_file(
    const std::string& path, const trace::ExportTrace& record, const std::string& fingerprint,
    const std::vector<support::Sha256Digest>& listed) {
  std::vector<trace::FileDigest> digests;
  digests.reserve(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    digests.push_back({trace::listed_file_path(path, record.files[i]),
                       support::sha256_text(listed[i])});
  }
  auto created = support::AtomicFile::create(path);
  if (!created) return file_error(path, created.error());
  trace::write_export_trace_text(record, fingerprint, digests, *created);
  if (auto finished = created->finish(); !finished) return file_error(path, finished.error());
  return std::move(created).value();
}

// A file in its temporary file, finished, and its SHA-256 when the trace lists it.
struct WrittenFile {
  support::AtomicFile file;
  std::optional<support::Sha256Digest> digest;
};

// What writing a file hands back: its temporary file, or the failure.
using WrittenOrFailed = support::Result<WrittenFile, ExportError>;

// Waits for `writing`, asking the caller's check as it waits and raising `relay` once it says
// stop (the writer then ends soon); true when it said stop.
template <class Future>
bool await_writer(Future& writing, support::Cancellation* cancellation, support::StopRelay& relay,
                  bool stopped) {
  while (writing.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout) {
    if (!stopped && cancellation != nullptr && cancellation->stop_requested_now()) {
      stopped = true;
      relay.raise();
    }
  }
  return stopped;
}

}  // namespace

struct FileAheadWork {
  OutputFile file;     // as its writer takes it
  ExportOutput own;    // the writer's links and warnings
  bool traced = false;
  std::shared_ptr<support::StopRelay> relay;
  std::future<WrittenOrFailed> writing;  // taken by write_export

  // A file dropped before write_export took it: its writer is stopped and awaited, and its
  // temporary file goes with what it handed back.
  ~FileAheadWork() {
    if (!writing.valid()) return;
    relay->raise();
    writing.wait();
  }
};

namespace {

// The writer's links and warnings (kept apart from the output's) added after the output's.
void add_back(ExportOutput& own, ExportOutput& output) {
  output.trace.links.append(std::move(own.trace.links));
  output.warnings.insert(output.warnings.end(), std::make_move_iterator(own.warnings.begin()),
                         std::make_move_iterator(own.warnings.end()));
}

// The work of a file written ahead, which write_export takes once.
FileAheadWork& ahead_work(const FileAhead& file, bool traced) {
  FileAheadWork& work = *file.work;
  KORVANE_ASSERT(work.traced || !traced, "a traced export's files ahead are traced");
  KORVANE_ASSERT(work.writing.valid(), "a file written ahead is taken once");
  return work;
}

// The file's bytes to a temporary file beside its target; its writer's links and warnings go
// to `output`.
support::Result<WrittenFile, ExportError> write_file(OutputFile& file, std::string_view directory,
                                                     ExportOutput& output, bool traced) {
  const std::string path = export_file_path(directory, file.path);
  if (const auto* early = std::get_if<FileAhead>(&file.content)) {
    // Awaited on the caller's thread: write_export asks the stop (it raises the relay).
    FileAheadWork& work = ahead_work(*early, traced);
    const bool stopped = await_writer(work.writing, output.cancellation, *work.relay, false);
    WrittenOrFailed made = work.writing.get();
    if (stopped) return support::fail(ExportError::stopped());
    if (!made) return made;
    add_back(work.own, output);
    return made;
  }
  auto* at_path = std::get_if<FileAtPath>(&file.content);
  auto created = support::AtomicFile::create(path, traced && !at_path && file.listed);
  if (!created) return file_error(path, created.error());
  WrittenFile made{std::move(created).value(), std::nullopt};
  support::AtomicFile& sink = made.file;
  if (at_path) {
    const FileAtPath writer = std::exchange(*at_path, {});
    KORVANE_TRY(writer.write(sink.temporary_path()));
  } else {
    KORVANE_TRY(write_content(file, sink, output, traced));
  }
  if (traced && at_path && file.listed) {
    auto digest = digest_of_file(sink.temporary_path());
    if (!digest) return file_error(path, digest.error());
    made.digest = *digest;
  }
  if (file.executable) {
    if (auto added = sink.add_execute_bits(); !added) return file_error(path, added.error());
  }
  if (auto finished = sink.finish(); !finished) return file_error(path, finished.error());
  if (traced && !at_path && file.listed) made.digest = *sink.digest();
  return made;
}

}  // namespace

OutputFile write_ahead(OutputFile file, std::string_view directory, bool traced,
                       std::shared_ptr<support::StopRelay> relay, unsigned threads) {
  KORVANE_ASSERT(relay != nullptr, "a file written ahead asks its stop through a relay");
  if (support::thread_count() <= 1) return file;
  auto work = std::make_shared<FileAheadWork>();
  OutputFile ahead{file.path, FileAhead{work}, file.listed, file.executable};
  work->file = std::move(file);
  work->traced = traced;
  work->relay = std::move(relay);
  work->writing = std::async(
      support::beside_launch(), [raw = work.get(), directory = std::string(directory), threads] {
        const support::ThreadCap cap(threads);
        return write_file(raw->file, directory, raw->own, raw->traced);
      });
  return ahead;
}

bool FingerprintAhead::wait(support::Cancellation* cancellation) {
  if (cancellation == nullptr || !pending_.valid()) return true;
  // A deferred one is worked out by take(), on this thread.
  while (pending_.wait_for(std::chrono::milliseconds(20)) == std::future_status::timeout) {
    if (cancellation->stop_requested_now()) return false;
  }
  return true;
}

// A future of std::async waits for its thread when it goes. Without a thread to spare the
// work waits for take(), on the caller's thread.
FingerprintAhead fingerprint_ahead(const core::Map& map, bool needed, unsigned threads) {
  if (!needed) return {};
  return FingerprintAhead(std::async(support::beside_launch(), [&map, threads] {
    const support::ThreadCap cap(threads);
    return fingerprint_of(map);
  }));
}

std::string export_file_path(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string trace_path_beside(std::string_view path) {
  std::string out(path);
  out += ".trace.json";
  return out;
}

std::string trace_path_in(std::string_view directory, std::string_view name,
                          std::string_view kind) {
  return export_file_path(directory, support::format("{}.{}.trace.json", name, kind));
}

support::Result<WrittenExport, ExportError> write_export(const core::Map& map,
                                                         ExportOutput output,
                                                         std::string_view directory,
                                                         const TraceOptions& trace,
                                                         FingerprintAhead ahead) {
  return write_export_keeping(map, std::move(output), directory, trace, ahead);
}

support::Result<WrittenExport, ExportError> write_export_keeping(const core::Map& map,
                                                                 ExportOutput output,
                                                                 std::string_view directory,
                                                                 const TraceOptions& trace,
                                                                 FingerprintAhead& ahead) {
  if (!ahead.started()) ahead = fingerprint_ahead(map, trace.path && !trace.fingerprint);
  support::Cancellation* const cancellation = output.cancellation;

  const bool traced = trace.path.has_value();
  {
    std::vector<std::string> targets;
    targets.reserve(output.files.size() + 1);
    for (const OutputFile& file : output.files) {
      targets.push_back(export_file_path(directory, file.path));
    }
    if (traced) targets.push_back(*trace.path);
    support::remove_stale_temporaries(targets);
  }

  std::vector<support::AtomicFile> pending;
  std::vector<support::Sha256Digest> listed;  // the listed files' digests, in order
  pending.reserve(output.files.size());
  const auto keep = [&](WrittenFile& made) {
    pending.push_back(std::move(made.file));
    if (made.digest) listed.push_back(*made.digest);
  };
  if (output.apart && support::thread_count() > 1 && output.files.size() > 1) {
    KORVANE_TRY(stop_if_asked(cancellation));
    // Each file's links and warnings apart, then added to the output's in the files' order.
    std::vector<ExportOutput> own(output.files.size());
    std::vector<std::future<support::Result<WrittenFile, ExportError>>> writing;
    writing.reserve(output.files.size());
    for (std::size_t i = 0; i < output.files.size(); ++i) {
      if (const auto* early = std::get_if<FileAhead>(&output.files[i].content)) {
        FileAheadWork& work = ahead_work(*early, traced);
        KORVANE_ASSERT(work.relay == output.apart, "a file written ahead stops with its output");
        writing.push_back(std::move(work.writing));
        continue;
      }
      writing.push_back(std::async(support::beside_launch(), [&, i] {
        return write_file(output.files[i], directory, own[i], traced);
      }));
    }
    // Every writer is waited for (a stop asked meanwhile raised for them to see) before the
    // first failure by the files' order is returned.
    bool stopped = false;
    for (auto& file : writing) stopped = await_writer(file, cancellation, *output.apart, stopped);
    std::vector<WrittenOrFailed> made;
    made.reserve(writing.size());
    for (std::size_t i = 0; i < writing.size(); ++i) {
      made.push_back(writing[i].get());
      // A file written ahead kept its links and warnings with it.
      if (const auto* early = std::get_if<FileAhead>(&output.files[i].content)) {
        own[i] = std::move(early->work->own);
      }
    }
    if (stopped) return support::fail(ExportError::stopped());
    for (auto& file : made) {
      if (!file) return support::fail(std::move(file).error());
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
      add_back(own[i], output);
      keep(*made[i]);
    }
  } else {
    for (OutputFile& file : output.files) {
      KORVANE_TRY(stop_if_asked(cancellation));
      KORVANE_TRY_ASSIGN(WrittenFile made, write_file(file, directory, output, traced));
      keep(made);
    }
  }

  output.trace.files.clear();
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (output.files[i].listed) output.trace.files.push_back(pending[i].path());
  }

  // The trace is made whole before any file is renamed, so that a trace that cannot be written
  // or a stop asked up to the renames leaves every target as it was.
  std::optional<support::AtomicFile> trace_file;
  std::optional<std::string> fingerprint = trace.fingerprint;
  if (traced) {
    if (!fingerprint) {
      if (!ahead.wait(cancellation)) return support::fail(ExportError::stopped());
      fingerprint = ahead.take();
    }
    auto made = trace_in_temporary_file(*trace.path, output.trace, *fingerprint, listed);
    if (!made) return support::fail(std::move(made).error());
    trace_file.emplace(std::move(made).value());
  }

  KORVANE_TRY(stop_if_asked(cancellation));
  // From here on only renames: one per file, the trace last.
  WrittenExport written;
  written.files.reserve(pending.size());
  for (support::AtomicFile& file : pending) {
    if (auto committed = file.commit(); !committed) {
      return file_error(file.path(), committed.error());
    }
    written.files.push_back(file.path());
  }
  written.warnings = std::move(output.warnings);
  if (!traced) return written;
  if (auto committed = trace_file->commit(); !committed) {
    return file_error(*trace.path, committed.error());
  }
  written.fingerprint = std::move(fingerprint);
  return written;
}

}  // namespace korvane::exports
