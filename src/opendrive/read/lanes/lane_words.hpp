// A lane's type and a road mark's type and colour: the map's value for each word of the
// standard, through the writer's tables first and then the nearest the map has, with the
// counted warning that says so.
#pragma once

#include <optional>
#include <string_view>

#include "core/map/lane.hpp"
#include "opendrive/xml_records.hpp"
#include "opendrive/read/context/read_warnings.hpp"

namespace korvane::opendrive {

// A word of no table reads as none, with the warning naming it as found.
core::LaneType read_lane_type(std::string_view word, ReadWarnings& warnings);

// A `roadMark`'s marking and colour; none, an unpainted white line.
core::BoundaryMarking read_road_mark(const XmlElement* mark, ReadWarnings& warnings);

}  // namespace korvane::opendrive
