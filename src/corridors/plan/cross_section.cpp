/*
 * Builds the lane list from the inner shoulder outwards, then marks the driving lanes once their
 * number is known. The order matters, because lane positions in the list decide which lines are
 * solid.
 */
#include "corridors/plan/cross_section.hpp"

#include <cmath>

#include "support/fault.hpp"

namespace korvane::environment {

using core::LaneSpec;
using core::LaneType;
using core::LineStyle;

namespace {

constexpr double kNarrowestLane = 0.01;

LaneSpec lane_of(core::WidthProfile width, LaneType type) {
  LaneSpec lane;
  lane.width = std::move(width);
  lane.direction = core::Direction::Forward;
  lane.lane_type = type;
  return lane;
}

LaneSpec standard_lane(double width, LaneType type) {
  // Positive infinity has to be stopped here, as fmax would let it through. A width that is zero,
  // negative or not a number comes out as 0.01.
  KORVANE_ASSERT(!(std::isinf(width) && width > 0), "a design standard's widths are finite");
  return lane_of(core::WidthProfile::constant(std::fmax(width, kNarrowestLane)), type);
}

}  // namespace

std::vector<LaneSpec> carriageway_lanes(const DesignStandard& standard, std::uint64_t lanes,
                                        const std::optional<core::WidthProfile>& extra_lane,
                                        bool inner_on_right) {
  std::vector<LaneSpec> out;
  out.reserve(lanes + 3);
  out.push_back(standard_lane(standard.inner_shoulder, LaneType::Shoulder));
  for (std::uint64_t k = 0; k < lanes; ++k) {
    out.push_back(standard_lane(standard.lane_width, LaneType::Driving));
  }
  if (extra_lane) out.push_back(lane_of(*extra_lane, LaneType::Driving));
  // Index 0 is the inner shoulder and the outer one is not yet added, so this is both the number
  // of driving lanes and the index of the outermost. Two lanes plus an extra one give 3, and only
  // lane 1's inner side and lane 3's outer side are solid. A single lane is solid on both sides.
  const std::size_t driving = out.size() - 1;
  for (std::size_t k = 1; k <= driving; ++k) {
    const LineStyle inner = k == 1 ? LineStyle::Solid : LineStyle::Broken;
    const LineStyle outer = k == driving ? LineStyle::Solid : LineStyle::Broken;
    out[k].left_marking = {inner_on_right ? outer : inner, core::LineColor::White};
    out[k].right_marking = {inner_on_right ? inner : outer, core::LineColor::White};
  }
  out.push_back(standard_lane(standard.outer_shoulder, LaneType::Shoulder));
  return out;
}

}  // namespace korvane::environment
