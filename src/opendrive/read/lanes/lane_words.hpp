// A lane's type and a road mark's type and colour: the map's value for each word of the
// standard, through the writer's tables first and then the nearest the map has, with the
// counted warning that says so. A lane's access rules, which the map has no place for, are
// said in a warning.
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

// Each `<access>` of the lane (a rule and whom it allows or denies, from a station of the
// section starting at `start`), counted in a read warning at its line: "road 3, lane -2 at
// s=0: allow bus from s=20", after the place the warnings are at (the lane's).
void note_lane_access(const XmlElement& lane, double start, ReadWarnings& warnings);

}  // namespace korvane::opendrive
