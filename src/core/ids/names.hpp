// Identifier making and caller names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/id.hpp"

namespace korvane::core {

// The body of `text` under `prefix` ("road/" of "road/main" is "main"); the whole text
// when it does not begin with the prefix.
std::string_view strip_prefix(std::string_view text, std::string_view prefix);

LaneId lane_id(const RoadId& road, std::uint64_t index);
// A lane a caller names: a name of five or more bytes beginning "lane/" as it is, any other
// name with "lane/" put in front ("east" and "lane/east" name lane/east; "lane" is lane/lane).
LaneId qualified_lane_id(std::string_view name);
std::vector<LaneId> qualified_lane_ids(const std::vector<std::string>& names);
ConnectionId connection_id(const std::optional<JunctionId>& junction, const LaneId& from,
                           const LaneId& to);
BuildingPartId part_id(const BuildingId& building, std::uint64_t number);
std::string_view road_short_name(const RoadId& road);
std::string_view site_short_name(const SiteId& site);

// Trimmed, ASCII letters lower-cased, digits kept, every other run one "_", "_" trimmed.
std::string normalise_name(std::string_view text);

}  // namespace korvane::core
