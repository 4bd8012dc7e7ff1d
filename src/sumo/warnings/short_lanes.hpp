// The lanes a SUMO warning names as built short of the map's: those that lose more than 3 m
// and 5 % of their length, listed as "lane/7/1 (4.4 m of 11.2 m)" in edge and lane order.
#pragma once

#include <cstddef>
#include <string>

#include "core/ids/id.hpp"

namespace korvane::sumo {

struct ShortLanes {
  std::string listed;
  std::size_t count = 0;

  // Lists `lane` where `lost` metres of its `length` are more than 3 m and 5 % of it.
  void add(const core::LaneId& lane, double lost, double length);
};

}  // namespace korvane::sumo
