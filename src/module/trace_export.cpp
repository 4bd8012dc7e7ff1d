/*
 * Supplies the map's IR fingerprint to an export's trace and writes that trace. An export starts
 * with fingerprint_ahead, then hands the result either to write_export_trace or, if it ends early,
 * to leave_pending.
 */
#include "module/trace_export.hpp"

#include <functional>
#include <utility>

#include "support/fault.hpp"
#include "trace/build_trace_file.hpp"
#include "trace/ir_catalogue.hpp"
#include "trace/ir_fingerprint.hpp"

namespace korvane::module {

namespace {

std::string fingerprint_of(const core::Map& map) {
  return trace::ir_fingerprint(trace::build_ir_catalogue(map));
}

}  // namespace

FingerprintAhead fingerprint_ahead(const MapState& map, bool trace) {
  if (!trace || map.fingerprint || map.pending_fingerprint.valid()) return {};
  KORVANE_ASSERT(map.built != nullptr, "a trace is written for a built map");
  // The thread reads the built map by reference, so the map must outlive it. Destroying an
  // unfinished future from std::async waits for its thread.
  return {std::async(std::launch::async, fingerprint_of, std::cref(*map.built))};
}

void leave_pending(MapState& map, FingerprintAhead ahead) {
  // An empty future is skipped, since moving it in would discard one already pending.
  if (ahead.pending.valid()) map.pending_fingerprint = std::move(ahead.pending);
}

support::Result<void, bind::PyError> write_export_trace(MapState& map,
                                                        const trace::ExportTrace& exported,
                                                        std::string_view trace_path,
                                                        FingerprintAhead ahead) {
  KORVANE_ASSERT(map.built != nullptr, "a trace is written for a built map");
  if (!map.fingerprint) {
    if (ahead.pending.valid()) {
      // get() waits for the thread and leaves the future empty, so the string is cached at once.
      map.fingerprint = ahead.pending.get();
    } else if (map.pending_fingerprint.valid()) {
      map.fingerprint = map.pending_fingerprint.get();
    } else {
      map.fingerprint = fingerprint_of(*map.built);
    }
  }
  auto record = trace::build_trace_file(exported, *map.fingerprint, trace_path);
  if (!record) return support::fail(bind::PyError::runtime_error(record.error().message()));
  if (auto written = record->write(trace_path); !written) {
    return support::fail(bind::PyError::runtime_error(written.error().message()));
  }
  return {};
}

}  // namespace korvane::module
