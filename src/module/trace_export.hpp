// The trace an export writes beside its files.
#pragma once

#include <string_view>

#include "module/bind/error.hpp"
#include "module/map_state.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::module {

// Takes the map's IR fingerprint from its cache, computing and caching it first when the
// cache is empty, then builds the trace of `exported` and writes it at `trace_path`. The map
// must be built. A failure is RuntimeError with the trace layer's sentence; the export's own
// files stay as they are.
support::Result<void, bind::PyError> write_export_trace(MapState& map,
                                                        const trace::ExportTrace& exported,
                                                        std::string_view trace_path);

}  // namespace korvane::module
