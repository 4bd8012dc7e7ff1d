// Grade separations: where a road passes over another road through a bridge or a tunnel, or a
// bridge passes over water.
#pragma once

#include <optional>

#include "core/map/map.hpp"
#include "core/structure/road_crossings.hpp"

namespace korvane::core {

// The upper road of a crossing is the first road unless the second lies higher (or a height
// is not a number).
struct CrossingLevels {
  const RoadId* upper;
  double upper_station;
  double upper_height;
  const RoadId* lower;
  double lower_station;
  double lower_height;
};
CrossingLevels crossing_levels(const RoadCrossing& crossing);

// Replaces every grade separation of the map: road over road at each crossing that a bridge
// carrying the upper road or a tunnel round the lower road separates, then each carried road
// of a bridge over water ("water", "river" or "canal"). Named "separation/{over}/{under}/{n}"
// with a counter per pair of names; a map without structures gets none. Never fails.
void build_grade_separations(Map& map);

// The bridge carrying the upper road at the crossing, else the tunnel round the lower road.
std::optional<StructureId> grade_separation_structure(const RoadCrossing& crossing,
                                                      const Map& map);

// Whether either road is a motorway or slip road, or lies on a structure, at the crossing.
bool crossing_needs_separation(const RoadCrossing& crossing, const Map& map);

}  // namespace korvane::core
