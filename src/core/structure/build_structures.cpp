/*
 * Hands the structures to build_structure one at a time, so each sees those placed before it;
 * after a refusal the earlier ones stay on the map.
 */
#include "core/structure/build_structures.hpp"

#include "core/structure/build_structure.hpp"

namespace korvane::core {

support::Result<void, MapEditError> build_structures(const MapDescription& description,
                                                     Map& map) {
  for (const StructureSpec& spec : description.structures) {
    auto built = build_structure(map, spec, false);
    if (!built) return support::fail(MapEditError::message_text(built.error().message()));
  }
  return {};
}

}  // namespace korvane::core
