// One lane of a cross-section as a caller states it: every argument checked, in a fixed
// order, into the lane the description keeps.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/description/map_edit_error.hpp"
#include "core/description/road_desc.hpp"
#include "core/geometry/lane_height.hpp"
#include "core/geometry/width_profile.hpp"
#include "support/result.hpp"

namespace korvane::core {

// First every number of every argument is held to what a map holds (argument_numbers.hpp);
// then in this order, the first failure refused: the width profile when knots are given (then
// `width` is neither checked nor kept), else `width` positive and finite (without knots
// `taper` is not read); the direction, lane type, left marking with the colour, right
// marking with the colour (the colour checked again for each); the speed limit (km/h,
// positive and finite in m/s); the side; `height` and `height_knots` not both, then the
// one given. Each refusal is about its argument (MapEditError::argument).
EditResult<LaneSpec> lane_spec(double width, std::string_view direction, std::string_view type,
                               std::optional<double> speed_limit_kph,
                               std::optional<std::string_view> side,
                               std::string_view left_marking, std::string_view right_marking,
                               std::string_view marking_color,
                               std::optional<std::vector<WidthKnot>> width_knots,
                               std::string_view taper,
                               std::optional<std::pair<double, double>> height,
                               std::optional<std::vector<HeightKnot>> height_knots);

}  // namespace korvane::core
