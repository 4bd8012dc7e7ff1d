// What the Map's method bodies take instead of the MapState, and the preludes the binding
// layer runs around them (bind/receiver.hpp):
//
//   core::Project&          the project of a map made here: a read map is refused before
//   core::MapDescription&   the body runs; the caches are emptied when it succeeds
//   MapEdit&                the same for a body that checks its arguments first: the read
//                           map is refused when the body asks for the project
//   const core::Map&        the built map: built and validated first (ensure_built)
//
//   bind::PyResult add_junction(core::MapDescription& description, std::optional<std::string> name);
//   bind::PyResult road_ids(const core::Map& map);
#pragma once

#include <utility>

#include "core/description/map_description.hpp"
#include "core/map/map.hpp"
#include "project/project.hpp"
#include "module/bind/receiver.hpp"
#include "module/bind/values.hpp"
#include "module/errors.hpp"
#include "module/map_build.hpp"
#include "module/map_state.hpp"

namespace korvane::module {

// An edit whose body checks its arguments before the read-only refusal.
class MapEdit {
 public:
  explicit MapEdit(MapState& map) : map_(map) {}

  // The project to change; a read map refuses with ValueError.
  support::Result<core::Project*, bind::PyError> project() {
    auto project = writable_project(map_);
    taken_ = taken_ || project.ok();
    return project;
  }
  support::Result<core::MapDescription*, bind::PyError> description() {
    auto project = this->project();
    if (!project) return support::fail(std::move(project).error());
    return core::description_of(*project.value());
  }

  // Whether the body took the project, and so may have changed it.
  bool taken() const { return taken_; }

 private:
  MapState& map_;
  bool taken_ = false;
};

}  // namespace korvane::module

namespace korvane::module::bind {

template <>
struct Receiver<MapEdit&> {
  using Record = MapState;
  static constexpr bool exclusive = true;
  template <class Body>
  static PyResult call(MapState& map, Body&& body) {
    MapEdit edit(map);
    PyResult result = body(edit);
    if (result && edit.taken()) invalidate(map);
    return result;
  }
};

template <>
struct Receiver<core::Project&> {
  using Record = MapState;
  static constexpr bool exclusive = true;
  template <class Body>
  static PyResult call(MapState& map, Body&& body) {
    return Receiver<MapEdit&>::call(map, [&](MapEdit& edit) -> PyResult {
      auto project = edit.project();
      if (!project) return support::fail(std::move(project).error());
      return body(*project.value());
    });
  }
};

template <>
struct Receiver<core::MapDescription&> {
  using Record = MapState;
  static constexpr bool exclusive = true;
  template <class Body>
  static PyResult call(MapState& map, Body&& body) {
    return Receiver<MapEdit&>::call(map, [&](MapEdit& edit) -> PyResult {
      auto description = edit.description();
      if (!description) return support::fail(std::move(description).error());
      return body(*description.value());
    });
  }
};

template <>
struct Receiver<const core::Map&> {
  using Record = MapState;
  static constexpr bool exclusive = true;
  template <class Body>
  static PyResult call(MapState& map, Body&& body) {
    auto built = ensure_built(map);
    if (!built) return support::fail(std::move(built).error());
    return body(*built.value());
  }
};

}  // namespace korvane::module::bind
