// Traffic rules as the Python surface adds them: appended as given, their lanes and
// objects resolved (and refused) by the build.
#pragma once

#include <optional>
#include <vector>

#include "core/description/lane_ref.hpp"
#include "core/description/map_description.hpp"
#include "core/ids/id.hpp"

namespace korvane::core {

// `lanes` controlled by `lights`, stopping at `stop_line` when given.
void add_traffic_light_rule(MapDescription& description, std::vector<ObjectId> lights,
                            std::vector<LaneRef> lanes, std::optional<ObjectId> stop_line);

// A limit of `kph` km/h on `lanes`: refused, about `kph`, below the slowest limit every writer
// holds (speed_limit_arg.hpp).
EditResult<void> add_speed_limit(MapDescription& description, std::vector<LaneRef> lanes,
                                 double kph);

}  // namespace korvane::core
