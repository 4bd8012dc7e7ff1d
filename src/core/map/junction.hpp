// Junctions and the permitted lane-to-lane movements.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/lane.hpp"

namespace korvane::core {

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
