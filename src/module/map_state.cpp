/*
 * Makes the state of a generated or a read map, and guards and clears it. A new state has empty
 * caches, so nothing is built yet. writable_project gives out the project for changes and refuses
 * a read map; invalidate drops what was built before a change.
 */
#include "module/map_state.hpp"

#include <utility>

namespace korvane::module {

void BuiltMapDeleter::operator()(core::Map* map) const noexcept {
#if PY_VERSION_HEX >= 0x030D0000
  const bool ending = Py_IsFinalizing();
#else
  const bool ending = _Py_IsFinalizing();
#endif
  if (!ending) delete map;
}

MapState new_generated_map(core::MapDescription description) {
  MapState state;
  state.project = core::generated_project(std::move(description));
  return state;
}

MapState new_read_map(core::Map map, std::vector<std::string> warnings, ReadTrace read_trace) {
  MapState state;
  state.project = core::read_project(std::move(map));
  state.read_warnings = std::move(warnings);
  state.read_trace = std::move(read_trace);
  return state;
}

const core::MapMetadata& map_metadata(const MapState& state) {
  return core::project_metadata(state.project);
}

support::Result<core::Project*, bind::PyError> writable_project(MapState& state) {
  if (core::is_read(state.project)) {
    return support::fail(bind::PyError::value_error(
        "this map was read from a file and cannot be added to: korvane generates maps and "
        "reads them, it does not edit them"));
  }
  // The pointer leads into `state` and owns nothing, so it must not be used once that state is
  // moved or gone.
  return &state.project;
}

void invalidate(MapState& state) {
  state.pending_fingerprint = {};  // waits while the thread still reads `built`
  state.built.reset();
  state.fingerprint.reset();
}

}  // namespace korvane::module
