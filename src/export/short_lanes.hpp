// The lanes an export's warning names as written or built short of the map's (a SUMO lane cut
// at a node's outline or unfolded, a GPUDrive lane unfolded): those that lose more than 3 m and
// 5 % of their length, listed as "lane/7/1 (4.4 m of 11.2 m)" in the order they are added.
#pragma once

#include <cstddef>
#include <string>

#include "core/ids/id.hpp"

namespace korvane::exports {

struct ShortLanes {
  std::string listed;
  std::size_t count = 0;

  // Lists `lane` where `lost` metres of its `length` are more than 3 m and 5 % of it.
  void add(const core::LaneId& lane, double lost, double length);
};

}  // namespace korvane::exports
