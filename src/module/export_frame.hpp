// The frame every export method of Map stands on. The binding layer matches the arguments,
// takes the map exclusively (released on every way out) and converts `path` with os.fspath;
// the method then builds the map (ensure_built), runs its exporter, writes each file whole
// with write_export_file and, unless `trace` is false, the trace with finish_export.
//
//   KORVANE_TRY_ASSIGN(const core::Map* built, ensure_built(map));    // ValueError
//   FingerprintAhead ahead = fingerprint_ahead(map, trace);            // on its own thread
//   KORVANE_TRY_ASSIGN(auto exported, exporter(*built, path));        // RuntimeError
//   KORVANE_TRY(finish_export(map, exported, trace, trace_path_beside(path), std::move(ahead)));
//
// An exporter's error becomes RuntimeError with its sentence through module/errors.hpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module/bind/error.hpp"
#include "module/map_state.hpp"
#include "module/trace_export.hpp"
#include "support/result.hpp"
#include "trace/export_trace.hpp"

namespace korvane::module {

// The output path's text with ".trace.json" appended: town.xodr gives town.xodr.trace.json.
std::string trace_path_beside(std::string_view path);

// `name` in `directory`, joined as os.path.join does: a "/" between them unless the directory
// is empty or ends in one.
std::string path_in(std::string_view directory, std::string_view name);

// The trace of a directory export: "{name}.{kind}.trace.json" in the directory
// (town.sumo.trace.json).
std::string trace_path_in(std::string_view directory, std::string_view name,
                          std::string_view kind);

// The bytes written whole at `path`; a failure is RuntimeError "{path}: {description}".
support::Result<void, bind::PyError> write_export_file(std::string_view path,
                                                       std::string_view bytes);
// The same for a text in pieces, written one after another.
support::Result<void, bind::PyError> write_export_file(std::string_view path,
                                                       const std::vector<std::string>& pieces);

// The trace of what was written, at `trace_path`, unless `trace` is false (then no
// fingerprint is computed either). The export's own files stay whatever happens here.
support::Result<void, bind::PyError> finish_export(MapState& map,
                                                   const trace::ExportTrace& exported,
                                                   bool trace, std::string_view trace_path,
                                                   FingerprintAhead ahead = {});

}  // namespace korvane::module
