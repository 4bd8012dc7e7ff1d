// Corner connections: around every junction, the outermost sidewalk of each road end joined to
// that of the next road end counter-clockwise.
#pragma once

#include <optional>

#include "core/builder/map_builder.hpp"
#include "core/description/lane_ref.hpp"
#include "core/ids/id.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// A road end linked to a junction, with the bearing (atan2, radians) of the plan direction
// that leads from the junction along the road.
struct RoadEnd {
  RoadId road;
  End end = End::Start;
  double bearing = 0;

  friend bool operator==(const RoadEnd&, const RoadEnd&) = default;
};

// The outermost sidewalk on `side` of the road end's cross section (its last for the road's
// end, its first for its start); none when that side has no sidewalk. NoSuchRoad for a road
// the description does not hold.
EditResult<std::optional<LaneRef>> corner_sidewalk(const MapBuilder& builder,
                                                   const RoadEnd& road_end, Side side);

}  // namespace korvane::core
