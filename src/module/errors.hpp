// Which Python exception each core error type becomes. The message is always the
// error's own sentence (its message()). An error type that is a ValueError in one place
// and a RuntimeError in another (the trace files' error: reading versus writing) has no
// row here; its callers use PyError::value_error or PyError::runtime_error directly.
#pragma once

#include "buildings/building_rules_error.hpp"
#include "core/builder/build_error.hpp"
#include "core/description/map_edit_error.hpp"
#include "core/errors/geometry_error.hpp"
#include "core/errors/value_range_error.hpp"
#include "environment/records/corridor_error.hpp"
#include "environment/records/environment_error.hpp"
#include "project/generate.hpp"
#include <string>
#include <string_view>

#include "export/export_error.hpp"
#include "lanelet2_export/lanelet2_error.hpp"
#include "module/bind/error.hpp"
#include "viewer/viewer_error.hpp"

namespace korvane::module::bind {

#define KORVANE_EXCEPTION_OF(Error, Kind)                  \
  template <>                                              \
  struct ExceptionOf<Error> {                              \
    static constexpr ExceptionKind kind = ExceptionKind::Kind; \
  }

KORVANE_EXCEPTION_OF(core::GeometryError, Value);
KORVANE_EXCEPTION_OF(core::ValueRangeError, Value);
// An edit refused for one of the caller's arguments says which, in its sentence ("sampling:
// the maximum segment length must be positive and finite, got 0") and its note, as the
// binding layer's conversions do ("while processing 'sampling'").
template <>
struct ExceptionOf<core::MapEditError> {
  static constexpr ExceptionKind kind = ExceptionKind::Value;
  static std::string_view argument(const core::MapEditError& error) { return error.argument; }
};
// A build error that arose from one element says which: "while building road/main".
template <>
struct ExceptionOf<core::BuildError> {
  static constexpr ExceptionKind kind = ExceptionKind::Value;
  static std::string note(const core::BuildError& error);
};
template <>
struct ExceptionOf<core::GenerateError> {
  static constexpr ExceptionKind kind = ExceptionKind::Value;
  static std::string note(const core::GenerateError& error);
};
KORVANE_EXCEPTION_OF(environment::EnvironmentError, Value);
template <>
struct ExceptionOf<environment::CorridorError> {
  static constexpr ExceptionKind kind = ExceptionKind::Value;
  static std::string_view argument(const environment::CorridorError& error) {
    return error.argument;
  }
};
KORVANE_EXCEPTION_OF(buildings::BuildingRulesError, Value);
KORVANE_EXCEPTION_OF(exports::ExportError, Runtime);
KORVANE_EXCEPTION_OF(lanelet2_export::Lanelet2Error, Runtime);
// A viewer that cannot read or understand an export on disk.
KORVANE_EXCEPTION_OF(viewer::ViewerError, Runtime);

#undef KORVANE_EXCEPTION_OF

}  // namespace korvane::module::bind
