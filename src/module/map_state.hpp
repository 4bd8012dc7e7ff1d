// What a Map object holds: the project it is generated from (a description, or a map read
// from a file, with the environment stage's settings) and its caches.
//
// Method bodies rarely take the MapState itself: they take the project, the description
// or the built map, and the binding layer runs the read-only refusal, the emptying of the
// caches and the build around them (module/map_receivers.hpp).
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/description/map_description.hpp"
#include "core/map/map.hpp"
#include "project/project.hpp"
#include "module/bind/error.hpp"
#include "support/result.hpp"
#include "support/sha256.hpp"
#include "trace/export_trace.hpp"

namespace korvane::module {

// What a read map keeps of its read for write_read_trace: the trace (the file read as the
// caller named it, and the links) and the digest of the bytes that were read.
struct ReadTrace {
  trace::ExportTrace trace;
  support::Sha256Digest digest{};
};

// Deletes a built map, except while the interpreter shuts down: the process is ending and the
// system takes its memory back at once, where freeing a large map record by record is a
// serial tenth of a second at the very end (30,000 roads).
struct BuiltMapDeleter {
  void operator()(core::Map* map) const noexcept;
};

struct MapState {
  core::Project project;
  // A read map's warnings, in the reader's order; empty for a map made here.
  std::vector<std::string> read_warnings;
  // A read map's trace; none for a map made here.
  std::optional<ReadTrace> read_trace;
  // The built map while it is current; emptied by every change.
  std::unique_ptr<core::Map, BuiltMapDeleter> built;
  // The built map's IR fingerprint, while `built` holds it.
  std::optional<std::string> fingerprint;
  // The fingerprint of `built` still being worked out on a thread of its own, left by an
  // export that ended early; declared after `built`, so that it is waited for before `built`
  // goes (a std::async future waits when it is destroyed).
  std::future<std::string> pending_fingerprint;
  // The notes of the last build that passed its own stages.
  std::vector<std::string> generation_notes;
};

// A generated map with this empty description; every other field as in a new map.
MapState new_generated_map(core::MapDescription description);
// A read map; every other field as in a new map.
MapState new_read_map(core::Map map, std::vector<std::string> warnings, ReadTrace read_trace);

// The metadata the map says about itself: the description's for a generated map, the
// read map's for a read one.
const core::MapMetadata& map_metadata(const MapState& state);

// The project to change; a read map refuses with ValueError.
support::Result<core::Project*, bind::PyError> writable_project(MapState& state);

// Empties the built map and the fingerprint (waiting for a pending one first); nothing else
// changes.
void invalidate(MapState& state);

}  // namespace korvane::module
