// The error of a build: the failing stage's own error, kept as that stage made it.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "core/description/map_edit_error.hpp"
#include "core/structure/road_placement_error.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct BuildError {
  // The description stages' error, or the structure stage's.
  std::variant<MapEditError, RoadPlacementError> cause;

  BuildError() = default;
  BuildError(MapEditError error) : cause(std::move(error)) {}
  BuildError(RoadPlacementError error) : cause(std::move(error)) {}
  // A curve kernel's error, as the description stages report it (MapEditError Geometry).
  BuildError(GeometryError error) : cause(MapEditError::from(error)) {}

  // The failing stage's own sentence, unchanged.
  std::string message() const;

  friend bool operator==(const BuildError&, const BuildError&) = default;
};

template <class T>
using BuildResult = support::Result<T, BuildError>;

}  // namespace korvane::core
