// The lanes an export's warning names as written or built short of the map's (a SUMO lane cut
// at a node's outline or unfolded, a GPUDrive lane unfolded): those that lose more than 3 m and
// 5 % of their length, listed as "lane/7/1 (4.4 m of 11.2 m)" in the order they are added; or,
// where the export judges the lanes itself, each lane it lists (a SUMO lane driven at its
// edge's one length as "lane/7/2 (26.2 m driven as 29.8 m)", one drawn on longer than the
// map's as "lane/7/3 (11.2 m built as 15.0 m)").
#pragma once

#include <cstddef>
#include <string>

#include "core/ids/id.hpp"

namespace korvane::exports {

// A lane is named where it loses more than this, metres, and more than kNamedShare of its
// length.
inline constexpr double kNamedLoss = 3.0;
inline constexpr double kNamedShare = 0.05;

struct ShortLanes {
  std::string listed;
  std::size_t count = 0;

  // Lists `lane` where `lost` metres of its `length` are more than 3 m and 5 % of it.
  void add(const core::LaneId& lane, double lost, double length);

  // Lists `lane` as losing `lost` metres of its `length`, never more than its length.
  void list(const core::LaneId& lane, double lost, double length);

  // Lists `lane` as driven at `driven` metres of its `length`.
  void list_driven(const core::LaneId& lane, double length, double driven);

  // Lists `lane` as built to `built` metres of its `length`.
  void list_built(const core::LaneId& lane, double length, double built);
};

}  // namespace korvane::exports
