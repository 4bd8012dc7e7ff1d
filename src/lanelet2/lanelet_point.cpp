/*
 * Builds a point's record whole, with id, coordinates and attributes, before any handle to it
 * exists.
 */
#include "lanelet2/lanelet_point.hpp"

namespace korvane::lanelet2 {

LaneletPoint LaneletPoint::create(PrimitiveId id, AttributeMap attributes, double x, double y,
                                  double z) {
  return LaneletPoint(
      std::make_shared<PointRecord>(id, Coordinates{x, y, z}, std::move(attributes)));
}

}  // namespace korvane::lanelet2
