// The stop lines of the rules that name a traffic light, each with the lanes it serves, for
// the furniture drawn with the light.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/map/map.hpp"
#include "core/map/queries.hpp"

namespace korvane::core {

// Steps through the map's traffic-light rules whose lights include `light`, in order, and
// yields each rule's lanes split by its stop lines (group_lanes_by_object), passing over
// the lanes no stop line serves: every group yielded has its stop line. The map must outlive
// the walk.
class FurnitureIter {
 public:
  FurnitureIter(const Map& map, ObjectId light) : map_(&map), light_(std::move(light)) {}

  std::optional<LaneGroup> next();

 private:
  const Map* map_;
  ObjectId light_;
  std::size_t rule_ = 0;
  std::vector<LaneGroup> groups_;  // of the rule before rule_, not yet yielded
  std::size_t group_ = 0;
};

}  // namespace korvane::core
