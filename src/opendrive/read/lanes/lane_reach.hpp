// How far a section's lanes lie from the reference line as the map will lay them: the edge
// of each lane is the lane offset and the widths of the lanes out to it together, and no road
// keeps a lane further out than kFarthestLanes (context/record_reach.hpp). Each record alone
// is judged as it is read (lane_widths.hpp, geometry/lateral.hpp); here what they make
// together, so that a lane offset of 9,999 m beside a lane 9,999 m wide, or two lanes 6 km
// wide, leave the road out as one record 20 km wide would.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "opendrive/read/context/read_error.hpp"
#include "support/result.hpp"

namespace korvane::opendrive {

// One lane of a side, as the check names it.
struct SideLane {
  std::int64_t id = 0;    // its document number
  std::size_t line = 0;   // where the file has it
  const core::WidthProfile* width = nullptr;
};

// The section of `road` (its document id) at `s`, laid from `start` to `end`: the lanes of one
// side, from the reference line out, on the side `sign` says (+1 left, -1 right) of the lane
// offset `offset` (the section's own). Each edge is a cubic between the stations where any of
// its profiles has a knot or a record starts, so its farthest point is found exactly, at an
// end of such a stretch or where the cubic turns. The road is left out (an error of kind
// RoadLeftOut at the lane whose edge runs farthest) when one runs further than kFarthestLanes.
support::Result<void, OpenDriveReadError> check_edges_within_reach(
    std::string_view road, double s, double start, double end, double sign,
    const core::Poly3Profile& offset, std::span<const SideLane> lanes);

}  // namespace korvane::opendrive
