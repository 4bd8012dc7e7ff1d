// The last structure checks: crossings that must be grade-separated, and the room left between
// a road carried over another and the one below.
#pragma once

#include <optional>
#include <vector>

#include "core/map/map.hpp"
#include "core/validation/validation_issue.hpp"

namespace korvane::core {

// Every crossing a motorway, a slip road or a road on a structure takes part in must be a
// recorded grade separation with the roads at least max(depth, 0.5 m) apart, else an
// UnseparatedCrossing; a separated one whose upper road comes down within `clearance` of the
// lower road (or into the roof of its tunnel), searched 60 m either way, is an
// InsufficientClearance. Runs only on maps with a structure, a motorway or a slip road.
void check_crossings_and_clearances(const Map& map, std::optional<double> clearance,
                                    std::vector<ValidationIssue>& issues);

// How far the lower road's envelope (its tunnel roof, else its height plus the clearance)
// reaches above the upper road's underside; positive means too little room.
double vertical_gap_between(const Map& map, const RoadId& upper, const RoadId& lower,
                            double clearance, double s_up, double z_up, double s_low,
                            double z_low);

// The depth of what a road lies on at station s: the deck depth of its bridge or the lining
// of its tunnel there (the first span containing s), else 0.
double structure_depth_at(const Map& map, const RoadId& road, double s);

}  // namespace korvane::core
