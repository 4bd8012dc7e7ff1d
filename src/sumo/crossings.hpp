// Step 4 of build_sumo_edges: crosswalks as SUMO crossings. A SUMO crossing belongs to a node
// and lies across the mouths of the edges there; the map draws a crosswalk anywhere along a
// road. A crosswalk within 15 m of a road end moves to the node there; crosswalks meeting at
// one node across the same edges merge into one crossing, as wide as the widest.
//
// `place_crossing` gives every crosswalk one verdict, which the warnings report.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/geometry/point.hpp"
#include "core/ids/id.hpp"
#include "core/map/map.hpp"
#include "sumo/sumo_network.hpp"

namespace korvane::sumo {

struct CrossingPlacement {
  enum class Kind : std::uint8_t {
    Placed = 0,          // at_end, shift, width, road
    TooFar = 1,          // distance: more than 15 m from either end
    NoKerbFootways = 2,  // no footway at both kerbs
    OnlyFootway = 3,     // nothing but footway at that end
    OneWayDeadEnd = 4,   // one-way traffic at a free road end
    NotPlaceable = 5,    // inside a junction, not a band, or not on a road
  };

  Kind kind = Kind::NotPlaceable;
  bool at_end = false;  // Placed: at the road's end rather than its start
  double shift = 0;     // Placed: how far it moves, metres
  double width = 0;     // Placed: the crossing's width, metres
  core::RoadId road;    // Placed
  double distance = 0;  // TooFar: metres from the nearer road end

  friend bool operator==(const CrossingPlacement&, const CrossingPlacement&) = default;
};

// Never fails: every obstacle is a verdict.
CrossingPlacement place_crossing(const core::Map& map, const core::MapObject& crosswalk);

// The station of p's nearest point on the road's samples, in plan; nothing when the road
// cannot be sampled into two samples.
std::optional<double> project_on_road(const core::Map& map, const core::Road& road,
                                      const core::Point3& p);

// Ascending by lateral centre, a total order on doubles; stable.
void sort_lanes_across(std::vector<const core::Lane*>& lanes);

// Two different sidewalk lanes.
bool kerb_footways(const core::Lane& a, const core::Lane& b);

// Forward then Backward, each where a lane of that direction is not a sidewalk.
std::vector<core::Direction> lane_directions(std::span<const core::Lane* const> lanes);

// Every edge's position by its id, for crossing_at.
using EdgePositions = std::unordered_map<std::string, std::uint64_t>;
EdgePositions edge_positions(const SumoNetwork& network);

// The crossing across the mouth of the road at one end (its last written section's at the
// end, else its first's: short_sections.hpp): keyed by the edges written for that section
// that are not footways, ascending, and the node they meet there; made empty where the
// network has none yet. Null when that section has no such edge.
SumoCrossing* crossing_at(SumoNetwork& network, const EdgePositions& edges,
                          const core::Road& road, bool at_end);

// Step 4: every placed crosswalk into `crossings`. Cannot fail.
void place_crossings(SumoNetwork& network);

}  // namespace korvane::sumo
