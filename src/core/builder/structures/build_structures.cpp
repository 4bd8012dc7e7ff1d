// Stage 10: the bridges and tunnels of the description, in its order.
#include "core/builder/stages.hpp"
#include "core/structure/build_structure.hpp"

namespace korvane::core {

// Each structure is built without snapping; the first refusal fails the build as the
// MapEditError Message with the refusal's text.
EditResult<void> build_structures(MapBuilder& builder) {
  for (const StructureSpec& spec : builder.description.structures) {
    auto built = build_structure(builder.map, spec, false);
    if (!built) return support::fail(MapEditError::message_text(built.error().message()));
  }
  return {};
}

}  // namespace korvane::core
