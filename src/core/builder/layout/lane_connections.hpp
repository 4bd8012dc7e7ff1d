// Lane connections: the one routine that enters them in the map.
#pragma once

#include <optional>

#include "core/builder/map_builder.hpp"
#include "core/ids/id.hpp"
#include "core/map/lane.hpp"

namespace korvane::core {

// Enters the movement from `from` to `to` (through `junction` when given) under
// connection_id(junction, from lane, to lane). A connection already held under that
// identifier is kept as it is, whatever ends it names, and its identifier returned.
EditResult<ConnectionId> add_lane_connection(MapBuilder& builder,
                                             const std::optional<JunctionId>& junction,
                                             const LaneEndpoint& from, const LaneEndpoint& to);

// Connects the lanes of each pair of consecutive cross sections of the road where a lane's
// inner boundary continues into the next section's.
EditResult<void> add_section_links(MapBuilder& builder, const RoadId& road);

}  // namespace korvane::core
