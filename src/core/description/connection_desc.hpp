// Junctions and permitted movements as described.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/description/lane_ref.hpp"
#include "core/ids/id.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

struct JunctionSpec {
  std::vector<RoadId> incoming_roads;    // roads with a movement through it, each once
  std::vector<RoadId> connecting_roads;  // empty here; the build fills the built junction's
  std::optional<std::string> name;       // absent for an unnamed junction
  JunctionId id;
  std::optional<InterchangeId> interchange;

  friend bool operator==(const JunctionSpec&, const JunctionSpec&) = default;
};

// The lane ends a corner connection of the junction stage joins.
struct ConnectionEnds {
  End from = End::End;
  End to = End::Start;

  friend bool operator==(const ConnectionEnds&, const ConnectionEnds&) = default;
};

// One permitted movement from one lane to another: direct, through a junction, or (only from
// the junction stage of the build) through a junction between given lane ends.
struct ConnectionSpec {
  LaneRef from;
  LaneRef to;
  std::optional<JunctionId> junction;
  std::optional<ConnectionEnds> ends;  // only with a junction

  friend bool operator==(const ConnectionSpec&, const ConnectionSpec&) = default;
};

}  // namespace korvane::core
