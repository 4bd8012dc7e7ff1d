// Stage 12: the grade separations of the built map.
#include "core/builder/stages.hpp"
#include "core/structure/grade_separations.hpp"

namespace korvane::core {

BuildResult<void> separate_grades(MapBuilder& builder) {
  build_grade_separations(builder.map);
  return {};
}

}  // namespace korvane::core
