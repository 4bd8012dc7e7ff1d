// Overpasses where roads cross at different heights with nothing carrying the crossing yet.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "environment/records/corridor_records.hpp"

namespace korvane::environment {

// The stretch of the upper road an overpass takes: `half` either side of the crossing at
// `station`, plus (clearance · 1.8 + 2 m) beyond at each end (the clearance w − 1.8 m, not
// below 0), clamped into 0 … `length`.
Stretch overpass_extent(double separation, double half, double station, double length);

// Walks the road crossings of the map in order. A crossing a structure carries is passed
// over. A separation under 2.3 m is a note when a motorway, slip road or structure is there
// ("too close for a bridge"), and nothing is built. From 2.3 m on, an overpass goes on the
// upper road over the lower road's width plus 1 m each side (6 m without lanes) and the
// overpass_extent reach; a clearance under 4.5 m is noted first, a refused overpass after.
// The notes come in crossing order.
std::vector<std::string> check_grade_separations(core::Map& map);

}  // namespace korvane::environment
