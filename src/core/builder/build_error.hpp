// The error of a build: the failing stage's own error, kept as that stage made it.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/description/map_edit_error.hpp"
#include "core/structure/road_placement_error.hpp"
#include "support/cancellation.hpp"
#include "support/result.hpp"

namespace korvane::core {

struct BuildError {
  // The description stages' error, the structure stage's, or the caller's stop.
  std::variant<MapEditError, RoadPlacementError, support::Stopped> cause;
  // The element whose building failed ("road/main", "object/stopline/main_0/end"); empty
  // when the failure is not one element's.
  std::string element;

  BuildError() = default;
  BuildError(MapEditError error) : cause(std::move(error)) {}
  BuildError(RoadPlacementError error) : cause(std::move(error)) {}
  BuildError(support::Stopped stopped) : cause(stopped) {}
  // A curve kernel's error, as the description stages report it (MapEditError Geometry).
  BuildError(GeometryError error) : cause(MapEditError::from(error)) {}

  // The failing stage's own sentence, unchanged.
  std::string message() const;

  friend bool operator==(const BuildError&, const BuildError&) = default;
};

template <class T>
using BuildResult = support::Result<T, BuildError>;

// The result with its error, if any, said to arise from building `element`.
template <class T, class E>
BuildResult<T> building(support::Result<T, E> result, std::string_view element) {
  if (result) {
    if constexpr (std::is_void_v<T>) {
      return {};
    } else {
      return std::move(result).value();
    }
  }
  BuildError error(std::move(result).error());
  error.element = std::string(element);
  return support::fail(std::move(error));
}

}  // namespace korvane::core
