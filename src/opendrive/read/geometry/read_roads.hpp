// The road reader: one `road` of the document into one Road of the map, with its lanes.
//
// Its order of work: 1 elevation records, 2 plan-view pieces and the reference line, 3 lane
// offset, 4 lateral profile, 5 road type and speed, 6 junction membership, 7 links, 8
// pavement, 9 lane sections into lane descriptions, 10 extra stations and road samples, 11
// lane layout, lane_ids and lane trace links, 12 the Road entered with its trace link, then
// its lanes, then its junction's connecting roads. The first failure ends the read.
#pragma once

#include "opendrive/document.hpp"
#include "opendrive/read/read_context.hpp"
#include "opendrive/read/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

support::Result<void, OpenDriveReadError> read_roads(ReadContext& context, const OdrElement& road);

}  // namespace korvane::opendrive
