// The pavement of one piece of a road in plan: the area the land must not cover.
#pragma once

#include <limits>
#include <vector>

#include "core/geometry/ring_index.hpp"
#include "core/geometry/rings.hpp"
#include "environment/land/road_edges.hpp"

namespace korvane::environment {

struct RoadArea {
  // The ring's box, coordinates that are not numbers passed over.
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();
  std::vector<core::PlanPoint> ring;  // the left edge, then the right edge reversed

  friend bool operator==(const RoadArea&, const RoadArea&) = default;
};

RoadArea road_area(const RoadEdges& piece);

// Whether the area's box holds p (limits included) and its ring, prepared as `ring`, holds it by
// the even-odd rule.
bool area_holds(const RoadArea& area, const core::RingIndex& ring, core::PlanPoint p);

}  // namespace korvane::environment
