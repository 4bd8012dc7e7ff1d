// The frame every export method of Map stands on. The binding layer matches the arguments,
// takes the map exclusively (released on every way out) and converts `path` with os.fspath;
// the method builds the map (ensure_built), runs its exporter and hands the output to
// write_map_export, which writes the files and, unless told not to, the trace:
//
//   KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));                // ValueError
//   KORVANE_TRY_ASSIGN(auto output, opendrive::write_opendrive(*built, {}, path)); // RuntimeError
//   KORVANE_TRY(write_map_export(map, std::move(output), "", trace_path));        // RuntimeError
//
// An exporter that makes its files whole before they are written starts the fingerprint
// first, so that it is worked out beside the exporter:
//
//   exports::FingerprintAhead ahead = map_fingerprint_ahead(map, trace);
//   KORVANE_TRY_ASSIGN(auto output, exporter(*built));
//   KORVANE_TRY(write_map_export(map, std::move(output), directory, trace_path, std::move(ahead)));
//
// An exporter's error and a file that cannot be written become RuntimeError with their
// sentence through module/errors.hpp.
//
// An export that may run long runs in an ExportCall: the exporter and write_export ask its
// stop check (the interpreter's signal check, on this thread), so that Ctrl-C ends the call
// with KeyboardInterrupt and leaves every target as it was; a Ctrl-C that comes once the
// files are being put in place is too late to stop the export, and the call returns normally
// with the new export whole. An allocation that fails is MemoryError naming the export:
//
//   ExportCall call("SUMO export");
//   return call.run([&]() -> bind::PyResult {
//     KORVANE_TRY_ASSIGN(auto output, call.checked(exporter(*built, call.cancellation())));
//     KORVANE_TRY(call.checked(write_map_export(map, std::move(output), directory, trace_path)));
//     return bind::none();
//   });
#pragma once

#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "export/write_export.hpp"
#include "module/bind/error.hpp"
#include "module/bind/values.hpp"
#include "module/map_state.hpp"
#include "module/signal_check.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::module {

class ExportCall {
 public:
  // `step` names the export in a MemoryError: "{step}: out of memory".
  explicit ExportCall(std::string step) : step_(std::move(step)) {}

  support::Cancellation* cancellation() { return signals_.cancellation(); }

  // The exception a failed export ends the call with: the one the signal handler raised when
  // the export stopped for a signal (KeyboardInterrupt), MemoryError for one that ran out of
  // memory, RuntimeError with the sentence otherwise.
  bind::PyError error(const exports::ExportError& error);

  // An exporter's result (its error an ExportError or a format's, which converts to one), its
  // error as error() makes it.
  template <class T, class E>
  support::Result<T, bind::PyError> checked(support::Result<T, E> result) {
    if (!result) return support::fail(error(exports::ExportError(std::move(result).error())));
    if constexpr (std::is_void_v<T>) {
      return {};
    } else {
      return std::move(result).value();
    }
  }

  // `body`'s result; an allocation that fails in it is MemoryError "{step}: out of memory".
  // An export that succeeds has put its files in place: a Ctrl-C that came too late to stop
  // it (once its renames began, which nothing interrupts) is let go, and the call returns
  // its result with the new export whole, rather than raise KeyboardInterrupt over it.
  template <class Body>
  bind::PyResult run(Body&& body) {
    bind::PyResult result = [&]() -> bind::PyResult {
      try {
        return body();
      } catch (const std::bad_alloc&) {
        return support::fail(bind::PyError::memory_error(step_ + ": out of memory"));
      }
    }();
    if (!result) return result;
    if (auto raised = signals_.settle_after_success()) return support::fail(std::move(*raised));
    return result;
  }

 private:
  std::string step_;
  SignalCheck signals_;
};

// exports::write_export of the built map's output, its trace at `trace_path` unless none, with
// the map's fingerprint cache: a cached fingerprint is used, one worked out is kept (only when
// the export succeeds). One still being worked out when the export fails is left pending on
// the map (MapState::pending_fingerprint), not waited for, and the next trace takes it.
support::Result<exports::WrittenExport, exports::ExportError> write_map_export(
    MapState& map, exports::ExportOutput output, std::string_view directory,
    std::optional<std::string> trace_path, exports::FingerprintAhead ahead = {});

// The trace alone of files already on disk (a map read from a file: the read trace), written
// at `trace_path` with the map's fingerprint (cached, pending or worked out now, then cached).
// A failure is RuntimeError with the trace layer's sentence.
support::Result<void, bind::PyError> write_map_trace(MapState& map,
                                                     const trace::ExportTrace& traced,
                                                     std::string_view trace_path);

// The built map's fingerprint started now (or the one pending on the map taken), unless no
// trace is wanted or the cache holds it; one started now works on at most `threads` threads
// (0: thread_count()).
exports::FingerprintAhead map_fingerprint_ahead(MapState& map, bool trace, unsigned threads = 0);

// A fingerprint still on its way (one write_map_export was not handed, since the export failed
// before it) left pending on the map, not waited for: a Ctrl-C is not held up by it, and the
// next trace takes it.
void keep_pending(MapState& map, exports::FingerprintAhead& ahead);

}  // namespace korvane::module
