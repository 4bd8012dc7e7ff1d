// The two steps that `MapDescription::connect` and `MapDescription::connect_lanes` are made
// of, each checked whole before it stores anything.
#pragma once

#include <optional>

#include "core/description/map_description.hpp"

namespace korvane::core {

// Links the given end of a to the given end of b (or each to the junction). A slot that
// already holds the same link keeps it; any other content is a ConflictingLink.
EditResult<void> link_roads(MapDescription& description, const RoadId& a, End end_a,
                            const RoadId& b, End end_b,
                            const std::optional<JunctionId>& junction);

// Records one movement; through a junction, lists both roads on it.
EditResult<void> add_movement(MapDescription& description, const LaneRef& from,
                              const LaneRef& to, const std::optional<JunctionId>& junction);

}  // namespace korvane::core
