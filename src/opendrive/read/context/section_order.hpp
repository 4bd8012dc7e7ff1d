// A road's lane sections in the order of their stations, as the lanes, the lane links and
// the pavement read them: some writers give them out of order (a lane that merges, written
// at s = 0, 30, 70, 40, 90), and each section runs to the next one along the road.
#pragma once

#include <vector>

#include "opendrive/xml_records.hpp"

namespace korvane::opendrive {

// The `laneSection`s of a `lanes` element by their `s`, stably; in document order when some
// `s` is not a number (the sections' own reading says what is wrong with it).
std::vector<const XmlElement*> sections_by_station(const XmlElement& lanes);

}  // namespace korvane::opendrive
