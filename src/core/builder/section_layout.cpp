/*
 * Sorts a section's lanes into a left and a right width list, then finds lateral edge positions by
 * summing those widths outwards from the lane-offset line. The lanes of each side must arrive
 * innermost first, since their list order is all that sets their positions.
 */
#include "core/builder/section_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/fault.hpp"

namespace korvane::core {

SectionLayout split_lanes_by_side(std::span<const LaneSpec> lanes, const Poly3Profile& lane_offset,
                                  Direction right_hand_direction, double start, double end) {
  SectionLayout layout;
  layout.lane_offset = lane_offset;
  layout.station_range = {start, end};
  layout.order.reserve(lanes.size());
  for (const LaneSpec& lane : lanes) {
    const Side side = lane.side.value_or(lane.direction == right_hand_direction ? Side::Right
                                                                                : Side::Left);
    auto& widths = side == Side::Left ? layout.left_widths : layout.right_widths;
    // The size is read before the push, so it is the index the width is about to take: a side's
    // second lane gets position 1.
    layout.order.push_back(SideSlot{side, widths.size()});
    widths.push_back(lane.width);
  }
  return layout;
}

double lane_offset_at(const Poly3Profile& lane_offset, double s) {
  return Poly3Profile::value_at(lane_offset, s);
}

double checked_width(const WidthProfile& width, double s) {
  const double value = WidthProfile::width_at(width, s);
  KORVANE_ASSERT(value >= 0 && std::isfinite(value),
                 "no knot is negative and both tapers are monotone between knots");
  return value;
}

double section_edge_offset(const SectionLayout& layout, std::int32_t k, double s) {
  const auto& widths = k >= 0 ? layout.left_widths : layout.right_widths;
  // Widened to 64 bits before abs, as the lowest 32-bit value has no positive counterpart. With
  // two right lanes, k = -3 is cut to n = 2; k = 0 gives n = 0 and leaves the lane offset alone.
  const std::size_t n = std::min<std::size_t>(
      static_cast<std::size_t>(std::abs(static_cast<std::int64_t>(k))), widths.size());
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += checked_width(widths[i], s);
  }
  return lane_offset_at(layout.lane_offset, s) + (k < 0 ? -sum : sum);
}

}  // namespace korvane::core
