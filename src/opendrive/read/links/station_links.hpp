// Road links naming a station along another road (OpenDRIVE 1.8's `elementS`) rather than one
// of its ends (ReadContext::station_links). The map links road ends only, so such a link is
// read at an end of the road it names where it can be:
//  - where its station lies at that end (within kLaneEndsMeet of it, as a writer's rounding or
//    a denormal zero leaves it), as any link naming that end, without a word;
//  - else where the lanes linked past this road's end meet that road's lanes at one of its
//    ends (the end where most of them meet; of equals the one nearer the station), said with
//    the station and how far it lies from that end;
//  - else, a station along the road where no lane meets an end, as leading nowhere, said.
#pragma once

#include <string_view>

#include "core/ids/id.hpp"
#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/links/link_readings.hpp"

namespace korvane::opendrive {

// The road's links that name a station, each set on the road's link at its end or said as
// leading nowhere; `at_start` and `at_end` are the lane links past the road's ends. A road not
// on the map is passed over.
void settle_station_links(ReadContext& context, const core::RoadId& road,
                          std::string_view document_id, const EndLinks& at_start,
                          const EndLinks& at_end);

}  // namespace korvane::opendrive
