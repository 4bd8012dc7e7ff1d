// Places where two ordinary roads (not inside a junction) pass over the same ground in plan.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "core/map/map.hpp"
#include "core/structure/centre_projection.hpp"
#include "core/structure/station_point.hpp"

namespace korvane::core {

// Two roads over the same ground, with the station and height of each there. The first road is
// the one earlier in the road arena.
struct RoadCrossing {
  RoadId first_road;
  RoadId second_road;
  double first_station = 0;
  double first_height = 0;
  double second_station = 0;
  double second_height = 0;

  friend bool operator==(const RoadCrossing&, const RoadCrossing&) = default;
};

// Where the centre lines cross (away from the roads' ends); else, for roads not joined end to
// end nor meeting at one junction, each stretch where their carriageways overlap; else, one
// road lying wholly on the other. Never fails.
std::vector<RoadCrossing> find_road_crossings(const Map& map);

// The reference line sampled at the map's step; empty for a road that is missing or cannot be
// sampled.
std::vector<StationPoint> road_centre_samples(const Map& map, const RoadId& road);

}  // namespace korvane::core
