// The cut and fill slopes beside the earthwork roads.
#pragma once

#include <span>

#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "environment/land/ground_model.hpp"
#include "environment/motorway/motorway_earthworks.hpp"

namespace korvane::environment {

// The slopes of every road of `roads` (each once, first mention first; a road off the map or
// in a junction passed over), traced from both edges of each piece of its outline (left, then
// right), the edges of the roads in `refined` densified to 5 m first. A slope stops where it
// would run into the pavement edge of any road of the map. Runs of like slopes are named
// "{road}/{piece}/{side}/cut_crest|fill_toe/{n}", the road's identifier without "road/" and n
// counting the runs of each side of a piece.
MotorwayEarthworks build_motorway_site(const core::Map& map, std::span<const core::RoadId> roads,
                                       std::span<const core::RoadId> refined,
                                       const GroundModel& ground);

}  // namespace korvane::environment
