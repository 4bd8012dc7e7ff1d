// Stage 10: the bridges and tunnels of the description, in its order.
#include "core/builder/stages.hpp"
#include "core/structure/build_structure.hpp"
#include "support/try.hpp"

namespace korvane::core {

// Each structure is built without snapping; the first refusal fails the build with the
// structure code's own error.
BuildResult<void> build_structures(MapBuilder& builder) {
  for (const StructureSpec& spec : builder.description->structures) {
    KORVANE_TRY(keep_going(builder));
    KORVANE_TRY(build_structure(builder.map, spec, false));
  }
  return {};
}

}  // namespace korvane::core
