// What a SUMO export of a built map loses, as sentences with counts and identifiers, in a
// fixed order: paint, terrain, structures, scenery, lane kinds without a SUMO lane, tapering,
// banking, signal timing and the lights no program carries, rules naming other objects,
// signs, crosswalks, right of way, stop lines, footway links, speed limits, junction
// interiors, ways across junctions, movements of one approach that cross each other, roads
// and lane sections too short for an edge and edges left out, roads cut into pieces where
// they wind round over themselves, no-change lines written crossable lest routed traffic be
// stranded, identifier clashes, the origin's altitude and how far the location places a point
// from where Lanelet2 does.
//
// Counts go into the plural wording unchanged ("the 1 tapering lanes"); lists are joined by
// ", " and never shortened; distinct texts are gathered in ordered sets. The stop-line
// sentences need the network, which is built (without acceleration) when the map holds a stop
// line, the sentences on roads cut where they wind need it too, and the sentences on lane
// sections and edges left out its edges; so do the lights carried (a failing build counts
// every light as getting a program) and the lines written crossable. A failing build leaves
// those sentences out and nothing else. Never fails.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"

namespace korvane::sumo {

std::vector<std::string> collect_sumo_warnings(const core::Map& map);

// How far `convertXY2LonLat` under the `<location>` places a point of the map from the
// latitude and longitude the Lanelet2 export gives it: the largest over the map's points
// (exports::placement_gap), 0 on a grid or UTM, where both place it alike, and without points.
double location_error(const core::Map& map);

// Whether an error that large is told: from 0.01 m.
bool height_error_told(double error);

}  // namespace korvane::sumo
