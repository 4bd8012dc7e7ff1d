// A road's records in the order of their stations: some writers give them out of order (a
// lane that merges, written at s = 0, 30, 70, 40, 90; plan-view pieces written as they were
// drawn), and each runs to the next one along the road. The lane sections, the lanes, the
// lane links and the pavement read the sections so; the plan view and the profiles
// (elevation, superelevation, lane offset) their records.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "opendrive/read/context/read_warnings.hpp"
#include "opendrive/xml_records.hpp"

namespace korvane::opendrive {

// A lane section this long or shorter has no length (lanes/lane_sections.hpp).
inline constexpr double kNoSectionLength = 1e-9;

// The `laneSection`s of a `lanes` element by their `s`, stably; in document order when some
// `s` is not a number (the sections' own reading says what is wrong with it).
std::vector<const XmlElement*> sections_by_station(const XmlElement& lanes);

// The positions of `stations` in ascending order of their values, stably.
std::vector<std::size_t> station_order(std::span<const double> stations);

// When the stations as the document gives them (`written`) are not in order, the plain
// warning at `place`: "road 5: the lane sections are given at s = 0, 30, 10, not in order
// along the road, and are read in the order of their stations" (`what`: "lane sections").
void note_out_of_order(ReadWarnings& warnings, std::string_view road, std::string_view what,
                       std::span<const double> written, FilePlace place);

}  // namespace korvane::opendrive
