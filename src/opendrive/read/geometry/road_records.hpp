// What a road carries besides its geometry and lanes: its type and speed limit, its
// junction, its links and its pavement.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/ids/id.hpp"
#include "core/map/road.hpp"
#include "core/map/values.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

struct RoadTypeRead {
  core::RoadType type = core::RoadType::Town;
  std::optional<core::SpeedLimit> speed_limit;
};

// The first `type`: the map's type for its word (others the nearest, with a warning), and
// its speed limit (NonPositiveSpeed when stated and not positive).
support::Result<RoadTypeRead, OpenDriveReadError> read_road_type(ReadContext& context,
                                                                 const XmlElement& road);

// The junction ids the document does not describe that a road has been read into so far.
using UndescribedJunctions = std::unordered_set<std::string>;

// The junction the road lies in; nothing for "-1" or a blank. A junction the document does
// not describe costs a warning the first time a road names it (the links step makes it,
// empty).
std::optional<core::JunctionId> read_junction_membership(ReadContext& context,
                                                         const XmlElement& road,
                                                         std::string_view road_id,
                                                         UndescribedJunctions& undescribed);

// Predecessor and successor: a road end or a junction the document describes; a link to a
// junction it does not describe is counted and read as none.
support::Result<core::RoadLink, OpenDriveReadError> read_road_links(ReadContext& context,
                                                                    const XmlElement& road,
                                                                    std::string_view road_id);

// The stretches of one surface, from the materials of each section's pavement lane.
support::Result<core::PavementProfile, OpenDriveReadError> read_pavement(
    ReadContext& context, const XmlElement& road, std::string_view road_id);

}  // namespace korvane::opendrive
