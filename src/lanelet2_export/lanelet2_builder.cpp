/*
 * Adds a primitive to the Lanelet2 map, asserting success because a refusal means a broken
 * invariant, not a returnable error.
 */
#include "lanelet2_export/lanelet2_builder.hpp"

#include "support/fault.hpp"

namespace korvane::lanelet2_export {

void Lanelet2Builder::add(const lanelet2::Primitive& primitive) {
  const auto added = lanelet_map->add(primitive);
  KORVANE_ASSERT(added.ok(), "a Lanelet2 primitive of the export carries its own id");
}

}  // namespace korvane::lanelet2_export
