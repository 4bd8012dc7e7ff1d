// What an OpenDRIVE export of a valid map leaves out or flattens, as sentences.
#pragma once

#include <string>
#include <vector>

#include "core/map/map.hpp"
#include "opendrive/connection_index.hpp"
#include "opendrive/road_links.hpp"

namespace korvane::opendrive {

// Terrain, structures, road forms and pitched roofs (each at most once, in that order), then
// lanes with several links outside junctions, connecting roads entered at several ends, the
// lane connections outside junctions and then those leading on from a connecting road that
// neither a junction record nor a lane link can say (lane_sections.hpp), road ends a direct
// junction leads into several roads (road_links.hpp), junctions the file cannot hold although
// roads name them (not those joining roads straight, whose movements are road links), then
// roads whose polyline reference line moves their lanes as written.
std::vector<std::string> opendrive_format_warnings(const core::Map& map);
// The same with the map's connection index and the links written made already.
std::vector<std::string> opendrive_format_warnings(const core::Map& map,
                                                   const ConnectionIndex& connections,
                                                   const RoadLinks& links);

}  // namespace korvane::opendrive
