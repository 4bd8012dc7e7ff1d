// One cross section's lanes sorted to the two sides of the reference line, with their widths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/description/road_desc.hpp"
#include "core/geometry/poly3_profile.hpp"
#include "core/geometry/width_profile.hpp"
#include "core/map/lane.hpp"
#include "core/map/values.hpp"

namespace korvane::core {

// A lane's side and its position in that side's width list (its ordinal less one).
struct SideSlot {
  Side side = Side::Left;
  std::size_t position = 0;

  friend bool operator==(const SideSlot&, const SideSlot&) = default;
};

struct SectionLayout {
  Poly3Profile lane_offset;
  std::vector<SideSlot> order;              // one per lane, in the section's list order
  std::vector<WidthProfile> left_widths;    // innermost first
  std::vector<WidthProfile> right_widths;   // innermost first
  std::pair<double, double> station_range;  // start and end station

  friend bool operator==(const SectionLayout&, const SectionLayout&) = default;
};

// Sides, ordinals and widths of a section's lanes. A lane that states no side goes right
// when its direction is `right_hand_direction`, left otherwise.
SectionLayout split_lanes_by_side(std::span<const LaneSpec> lanes, const Poly3Profile& lane_offset,
                                  Direction right_hand_direction, double start, double end);

// The lateral offset (positive to the left) at station s of edge k: 0 is the lane-offset
// line, k > 0 the outer edge of the k-th left lane, -k that of the k-th right lane. An edge
// beyond the lanes present counts only the lanes present.
double section_edge_offset(const SectionLayout& layout, std::int32_t k, double s);

// A lane's width at s, asserted finite and not negative (zero only where a read map's file
// says so).
double checked_width(const WidthProfile& width, double s);

// The lane-offset cubic at s: the last piece starting at or before s + 1e-9 (the first when
// none does), with ds measured from max(s, first station).
double lane_offset_at(const Poly3Profile& lane_offset, double s);

}  // namespace korvane::core
