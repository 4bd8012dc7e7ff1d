// Stages whose work is not built yet. Each one succeeds when the description needs nothing of
// it and otherwise fails the build with a "... is not supported yet" message, so that nothing
// the caller described is silently dropped.
//
// When a stage is built, delete its definition (and any helper only it uses) from this file
// and define it in the stage's own source file.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include "core/build/stages.hpp"
#include "core/description/map_description.hpp"
#include "support/format.hpp"

namespace korvane::core {

namespace {

MapEditError not_supported_yet(std::string_view what) {
  return MapEditError::message_text(support::format("{} is not supported yet", what));
}

}  // namespace

EditResult<void> insert_interchanges(MapBuilder& builder) {
  if (builder.description.interchanges.empty()) return {};
  return support::fail(not_supported_yet(
      support::format("building {}", builder.description.interchanges.front().id.text())));
}

EditResult<void> separate_grades(MapBuilder& builder) {
  // Without structures no crossing is grade-separated.
  if (builder.map.structures.empty()) {
    builder.map.grade_separations = {};
    return {};
  }
  return support::fail(not_supported_yet("finding grade separations"));
}

}  // namespace korvane::core
