// Stage 10: the bridges and tunnels of the description, in its order.
#include <utility>

#include "core/builder/stages.hpp"
#include "core/structure/build_structure.hpp"
#include "support/try.hpp"

namespace korvane::core {

// Each structure is built without snapping; the first refusal fails the build with the
// structure code's own error, a stretch's said of the caller's `spans`.
BuildResult<void> build_structures(MapBuilder& builder) {
  for (const StructureSpec& spec : builder.description->structures) {
    KORVANE_TRY(keep_going(builder));
    auto built = build_structure(builder.map, spec, false);
    if (!built) return support::fail(std::move(built).error().said_of_spans());
  }
  return {};
}

}  // namespace korvane::core
