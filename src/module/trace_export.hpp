// The trace an export writes beside its files.
#pragma once

#include <future>
#include <string>
#include <string_view>

#include "module/bind/error.hpp"
#include "module/map_state.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::module {

// The map's IR fingerprint worked out on a thread of its own while the export writes its
// files (both only read the built map). Empty when no trace is asked for or the map's cache
// already holds the fingerprint.
struct FingerprintAhead {
  std::future<std::string> pending;
};

// Starts the fingerprint when `trace` is true, the cache is empty and none is pending on the
// map. The map must be built and must stay unchanged until the result is taken
// (finish_export takes it).
FingerprintAhead fingerprint_ahead(const MapState& map, bool trace);

// For an export that ends before its trace: the fingerprint it started is left pending on the
// map instead of waited for now (Ctrl-C is not held up by it), to be taken by the next trace
// or waited for when the map changes.
void leave_pending(MapState& map, FingerprintAhead ahead);

// Takes the map's IR fingerprint from its cache or, when the cache is empty, from `ahead`, the
// map's pending one or by computing it, and caches it; then builds the trace of `exported` and writes it at `trace_path`. The map
// must be built. A failure is RuntimeError with the trace layer's sentence; the export's own
// files stay as they are.
support::Result<void, bind::PyError> write_export_trace(MapState& map,
                                                        const trace::ExportTrace& exported,
                                                        std::string_view trace_path,
                                                        FingerprintAhead ahead = {});

}  // namespace korvane::module
