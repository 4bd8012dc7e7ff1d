#include "lanelet2/lanelet_point.hpp"

namespace korvane::lanelet2 {

LaneletPoint LaneletPoint::create(PrimitiveId id, AttributeMap attributes, double x, double y,
                                  double z) {
  auto record = std::make_shared<PointRecord>();
  record->id.store(id, std::memory_order_relaxed);
  record->coordinates.exchange(Coordinates{x, y, z});
  record->attributes.exchange(std::move(attributes));
  return LaneletPoint(std::move(record));
}

}  // namespace korvane::lanelet2
