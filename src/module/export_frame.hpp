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
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/export_error.hpp"
#include "export/export_output.hpp"
#include "export/write_export.hpp"
#include "module/bind/error.hpp"
#include "module/map_state.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::module {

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
// trace is wanted or the cache holds it.
exports::FingerprintAhead map_fingerprint_ahead(MapState& map, bool trace);

}  // namespace korvane::module
