// A geometry kernel's failure said of where an export met it, so that the caller learns which
// road, lane and station to look at rather than the kernel's sentence alone:
//
//   ExportError(error)                                  // "a vertical tangent has no road local frame"
//   said_at(ExportError(error), lane_place(lane, 50))
//       // "lane/r2_0_-1 on road/r2 at station 50: a vertical tangent has no road local frame"
//
// A failure of any other kind is passed on as it is: it says its own element.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/map/map.hpp"
#include "export/export_error.hpp"

namespace korvane::exports {

// "{road} at station {s}".
std::string road_place(const core::RoadId& road, double station);
// "{lane} on {road} at station {s}" (a station of the lane's road).
std::string lane_place(const core::Lane& lane, double station);
// "{lane} on {road} from station {a} to {b}": the whole lane.
std::string lane_place(const core::Lane& lane);
// "{lane}, {lane} on {road} from station {a} to {b}": lanes of one road over a stretch of it,
// said as lane_place says one whole lane.
std::string lanes_place(std::span<const core::LaneId> lanes, const core::RoadId& road,
                        double from, double to);

// "{object}", or "{object} serving {lane} on {road}" for one that serves a lane.
std::string object_place(const core::Map& map, const core::MapObject& object);

// A Geometry error's sentence as "{place}: {the kernel's sentence}"; any other kind unchanged.
ExportError said_at(ExportError error, std::string_view place);

}  // namespace korvane::exports
