// A lane named before the build: its road and its index counted through the road's cross
// sections in order and, within a section, in list order.
#pragma once

#include <cstdint>
#include <string>

#include "core/ids/id.hpp"
#include "core/ids/names.hpp"

namespace korvane::core {

struct LaneRef {
  RoadId road;
  std::uint64_t index = 0;

  friend bool operator==(const LaneRef&, const LaneRef&) = default;
};

// The identifier the lane gets in the built map: lane 1 of road/r0 is lane/r0/1.
inline LaneId lane_id(const LaneRef& lane) { return lane_id(lane.road, lane.index); }

// The lane as object names write it: its identifier without "lane/", every "/" made "_"
// (lane 1 of road/r0 gives r0_1).
std::string lane_part(const LaneRef& lane);

}  // namespace korvane::core
