// The driving movements of the map that lanelet2's routing graph does not follow on the export
// as it is written. lanelet2 follows one lanelet into another where the first one's bounds, as
// its reader takes them, end on the very points the second one's start from; its reader turns
// a bound round where the other bound's middle point does not lie on its side (bound_middles.hpp).
// So the export's lanelets are made as the export makes them (its first two stages), and each
// driving movement looked at on them: across a lane the export leaves out, each lane with a
// lanelet before it must lead into each one after it.
#pragma once

#include <optional>
#include <vector>

#include "core/ids/id.hpp"
#include "core/map/junction.hpp"
#include "core/map/map.hpp"

namespace korvane::lanelet2_export {

// A movement lanelet2 does not follow, and why: the first lanelet at fault, by its lane.
struct UnfollowedMovement {
  enum class Why {
    NoLanelet,   // `lane` has no lanelet, nor lanes with lanelets beyond it
    ReadTurned,  // lanelet2's reader may take the lanelet of `lane` either way round
    // The bounds of the lanelet of `lane`, as the reader takes them, end on other points than
    // those of `next` start from.
    Apart,
  };
  const core::LaneConnection* connection = nullptr;
  Why why = Why::Apart;
  core::LaneId lane;
  std::optional<core::LaneId> next;  // Apart only
};

// Whether the connection is a movement between two driving lanes, out of one through the end it
// runs to and into the other through the end it runs from: a movement lanelet2's routing graph
// for vehicles follows or not.
bool driving_movement(const core::Map& map, const core::LaneConnection& connection);

// Every driving movement (driving_movement) that lanelet2 does not follow on the export, in map
// order; nothing when the export itself fails (its own error says why).
std::optional<std::vector<UnfollowedMovement>> routed_movements(const core::Map& map);

// As routed_movements, none when the export itself fails.
std::vector<UnfollowedMovement> unfollowed_movements(const core::Map& map);

}  // namespace korvane::lanelet2_export
