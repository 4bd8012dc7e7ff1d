// The one-way cross-section of every road the corridor planner lays: inner shoulder,
// driving lanes innermost first, an optional extra lane, outer shoulder.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/description/road_desc.hpp"
#include "core/geometry/width_profile.hpp"
#include "environment/records/design_standard.hpp"

namespace korvane::environment {

// Widths from the standard, each at least 0.01 m; the extra lane (a speed-change lane) takes
// its width profile as given and counts as the outermost driving lane. The innermost
// driving lane has a solid line on its inner side, the outermost one on its outer side,
// every other lane side a broken one, all white; shoulders have none. The inner side is
// the left one unless `inner_on_right`. Every lane runs forward, with no side, speed limit
// or height.
std::vector<core::LaneSpec> carriageway_lanes(const DesignStandard& standard,
                                              std::uint64_t lanes,
                                              const std::optional<core::WidthProfile>& extra_lane,
                                              bool inner_on_right);

}  // namespace korvane::environment
