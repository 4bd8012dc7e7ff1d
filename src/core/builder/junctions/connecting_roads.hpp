// Pieces of the connecting roads built inside junctions, one per movement.
#pragma once

#include <optional>

#include "core/ids/id.hpp"
#include "core/map/road.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// "road/{junction}/{from lane}_{to lane}": the junction without "junction/", each lane without
// "lane/" and with every "/" made "_".
RoadId connecting_road_id(const JunctionId& junction, const LaneId& from, const LaneId& to);

// The pavement of the stretch in force at the road's end (just inside it); none when the road
// has no stretches.
std::optional<Pavement> pavement_at_end(const Road& road, End end);

}  // namespace korvane::core
