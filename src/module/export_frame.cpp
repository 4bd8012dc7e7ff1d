/*
 * Carries a map's fingerprint through exports and trace writes so that it is not worked out twice.
 * map_fingerprint_ahead hands out nothing, the pending work or a fresh start; write_map_export and
 * write_map_trace take it from there and store the finished value in map.fingerprint, while
 * keep_pending puts unfinished work back. ExportCall::error turns a failed export into its Python
 * exception.
 */
#include "module/export_frame.hpp"

#include <utility>

#include "module/errors.hpp"
#include "support/fault.hpp"
#include "trace/build_trace_file.hpp"

namespace korvane::module {

bind::PyError ExportCall::error(const exports::ExportError& error) {
  if (error.kind == exports::ExportError::Kind::OutOfMemory) {
    // Returned without asking signals_, so an exception raised by a signal replaces only the other
    // kinds of error.
    return bind::PyError::memory_error(error.message());
  }
  return signals_.raised_or(bind::PyError(error));
}

support::Result<exports::WrittenExport, exports::ExportError> write_map_export(
    MapState& map, exports::ExportOutput output, std::string_view directory,
    std::optional<std::string> trace_path, exports::FingerprintAhead ahead) {
  KORVANE_ASSERT(map.built != nullptr, "an export is written for a built map");
  // Has to come before the next line, which moves trace_path away. A caller that started the
  // fingerprint beside its exporter skips this.
  if (!ahead.started()) ahead = map_fingerprint_ahead(map, trace_path.has_value());
  const exports::TraceOptions trace{std::move(trace_path), map.fingerprint};
  auto written = exports::write_export_keeping(*map.built, std::move(output), directory, trace,
                                               ahead);
  if (!written) {
    keep_pending(map, ahead);
    return written;
  }
  // An export that reports no fingerprint leaves the cached one alone.
  if (written->fingerprint) map.fingerprint = written->fingerprint;
  return written;
}

support::Result<void, bind::PyError> write_map_trace(MapState& map,
                                                     const trace::ExportTrace& traced,
                                                     std::string_view trace_path) {
  KORVANE_ASSERT(map.built != nullptr, "a trace is written for a built map");
  if (!map.fingerprint) {
    exports::FingerprintAhead ahead = map_fingerprint_ahead(map, true);
    map.fingerprint = ahead.take();
  }
  if (auto written = trace::write_trace_file(traced, *map.fingerprint, trace_path); !written) {
    return support::fail(bind::PyError::runtime_error(written.error().message()));
  }
  return {};
}

void keep_pending(MapState& map, exports::FingerprintAhead& ahead) {
  if (ahead.started()) map.pending_fingerprint = ahead.release();
}

exports::FingerprintAhead map_fingerprint_ahead(MapState& map, bool trace, unsigned threads) {
  KORVANE_ASSERT(map.built != nullptr, "a fingerprint is worked out for a built map");
  if (!trace || map.fingerprint) return {};
  if (map.pending_fingerprint.valid()) {
    // The move takes the work off the map, so a caller whose export fails gives it back through
    // keep_pending.
    return exports::FingerprintAhead(std::move(map.pending_fingerprint));
  }
  return exports::fingerprint_ahead(*map.built, true, threads);
}

}  // namespace korvane::module
