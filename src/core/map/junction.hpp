// Junctions and the permitted lane-to-lane movements.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/lane.hpp"

namespace korvane::core {

// How far apart, in metres, two ends the map joins may lie and still meet: a road's end and
// the road it links to, a lane's end and the lane a connection takes it into, one lane
// section's lanes and the next's. The builder links sections within it, validation holds a
// generated map to it and a read map's joins are measured against it; an export that joins
// lanes by shared points makes ends within it one point.
inline constexpr double kJointTolerance = 0.001;

struct Junction {
  JunctionId id;
  std::optional<std::string> name;
  std::vector<RoadId> incoming_roads;    // roads whose movements pass through it
  std::vector<RoadId> connecting_roads;  // roads built inside it, one per movement
  std::optional<InterchangeId> interchange;

  friend bool operator==(const Junction&, const Junction&) = default;
};

// One permitted movement from the end of one lane into another.
struct LaneConnection {
  ConnectionId id;
  LaneEndpoint from;
  LaneEndpoint to;
  std::optional<JunctionId> junction;

  friend bool operator==(const LaneConnection&, const LaneConnection&) = default;
};

}  // namespace korvane::core
