// The lane-section step of a read: for every road of the plan-view step, in document order,
// its lane sections into lane descriptions, the lanes laid out from them (each found again
// by its document coordinates in `lane_ids`, and traced), then the Road entered into the map
// with its trace link, then its lanes. Two roads or two lanes of one identifier contradict
// the document. A road a lane's `width` or `border` record carries further out than any
// road's lanes lie (context/record_reach.hpp), or its lane offset and lane widths together
// (lane_reach.hpp), is left out (context/left_out_roads.hpp), said in a warning naming the
// record or the lane and its line; the rest is read.
#pragma once

#include <vector>

#include "opendrive/read/context/read_context.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "opendrive/read/geometry/read_plan_views.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

support::Result<void, OpenDriveReadError> read_lane_sections(ReadContext& context,
                                                             std::vector<RoadRead> roads);

}  // namespace korvane::opendrive
