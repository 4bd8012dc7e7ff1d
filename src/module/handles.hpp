// The records of the handle classes Road, LaneRef and Junction: an identifier (with a
// lane count or a lane index), never a reference to the map.
#pragma once

#include <cstdint>

#include "core/ids/id.hpp"

namespace korvane::module {

struct RoadHandle {
  core::RoadId id;
  std::uint64_t lane_count = 0;
};

struct LaneRefHandle {
  core::RoadId road;
  std::uint64_t index = 0;
};

struct JunctionHandle {
  core::JunctionId id;
};

}  // namespace korvane::module
