/*
 * Turns loose lane arguments into a LaneSpec in two passes: number ranges first, then each
 * argument converted and stored in turn. The first failure returns from the function at once, so a
 * half-filled lane never reaches the caller. Words are read through the keyword tables, and an
 * optional argument left out keeps the default LaneSpec gives that field.
 */
#include "core/description/lane_request.hpp"

#include <utility>

#include "core/description/argument_numbers.hpp"
#include "core/description/profile_knots.hpp"
#include "core/description/read_word.hpp"
#include "core/description/speed_limit_arg.hpp"
#include "core/keywords/keywords.hpp"
#include "core/map/values.hpp"
#include "support/try.hpp"

namespace korvane::core {

namespace {

// A boundary: its marking word (of the argument `argument`), then the colour word.
EditResult<BoundaryMarking> boundary(std::string_view marking, std::string_view argument,
                                     std::string_view color) {
  // The refusal carries the argument name passed in, since the left and right markings share this
  // function. The colour is one argument for both sides, so its name is fixed.
  const auto style = parse_boundary_marking(marking);
  if (!style) {
    return support::fail(MapEditError::message_text(kLineStyles.refusal(marking)).about(argument));
  }
  KORVANE_TRY_ASSIGN(const LineColor line_color, read_word(kLineColors, color, "marking_color"));
  return BoundaryMarking{*style, line_color};
}

}  // namespace

EditResult<LaneSpec> lane_spec(double width, std::string_view direction, std::string_view type,
                               std::optional<double> speed_limit_kph,
                               std::optional<std::string_view> side,
                               std::string_view left_marking, std::string_view right_marking,
                               std::string_view marking_color,
                               std::optional<std::vector<WidthKnot>> width_knots,
                               std::string_view taper,
                               std::optional<std::pair<double, double>> height,
                               std::optional<std::vector<HeightKnot>> height_knots) {
  KORVANE_TRY(numbers_in_range("width", {width}));
  // An absent limit is checked as 0.0, which spares a branch; the limit itself is converted
  // further down only when one was given.
  KORVANE_TRY(numbers_in_range("speed_limit_kph", {speed_limit_kph.value_or(0.0)}));
  if (width_knots) {
    for (const WidthKnot& knot : *width_knots) {
      KORVANE_TRY(numbers_in_range("width_profile", {knot.station, knot.width}));
    }
  }
  if (height) KORVANE_TRY(numbers_in_range("height", {height->first, height->second}));
  if (height_knots) {
    for (const HeightKnot& knot : *height_knots) {
      KORVANE_TRY(numbers_in_range("height_profile", {knot.station, knot.inner, knot.outer}));
    }
  }
  LaneSpec lane;
  // The knots are moved out here, so their range check has to come earlier. `about` ties a failure
  // inside the profile code to the argument the caller wrote.
  if (width_knots) {
    KORVANE_TRY_ASSIGN(lane.width, about("width_profile", width_profile_from_knots(
                                                              std::move(*width_knots), taper)));
  } else {
    // Called for its check alone: the value it makes is dropped and the plain number builds the
    // profile.
    KORVANE_TRY(about("width", PositiveWidth::make(width)));
    lane.width = WidthProfile::constant(width);
  }
  KORVANE_TRY_ASSIGN(lane.direction, read_word(kDirections, direction, "direction"));
  KORVANE_TRY_ASSIGN(lane.lane_type, read_word(kLaneTypes, type, "type_"));
  KORVANE_TRY_ASSIGN(lane.left_marking, boundary(left_marking, "left_marking", marking_color));
  KORVANE_TRY_ASSIGN(lane.right_marking, boundary(right_marking, "right_marking", marking_color));
  if (speed_limit_kph) {
    KORVANE_TRY_ASSIGN(lane.speed_limit,
                       speed_limit_from_kph("speed_limit_kph", *speed_limit_kph));
  }
  if (side) {
    KORVANE_TRY_ASSIGN(lane.side, read_word(kSides, *side, "side"));
  }
  // Tested after the side, so an unknown side is reported first even when both heights are given.
  if (height && height_knots) {
    return support::fail(MapEditError::message_text("give height or height_profile, not both"));
  }
  if (height) {
    KORVANE_TRY_ASSIGN(lane.height,
                       about("height", LaneHeight::constant(height->first, height->second)));
  } else if (height_knots) {
    KORVANE_TRY_ASSIGN(lane.height,
                       about("height_profile", lane_height_from_knots(std::move(*height_knots))));
  }
  return lane;
}

}  // namespace korvane::core
